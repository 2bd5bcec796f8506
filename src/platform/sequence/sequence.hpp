#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/sequence/coro.hpp"

namespace rt {

class Component;
class Scheduler;
struct SequenceEntry;

using SequenceId = uint64_t;

// A timed sequence: a coroutine that steps, waits and steps again.
//
//   rt::Sequence Blink() {
//       Show();
//       co_await rt::Wait(0.3f);        // game time
//       Hide();
//       co_await rt::WaitRealtime(0.25f);
//       co_await rt::NextFrame();
//       co_await OtherSequence();       // start it and resume when it has ended
//   }
//
// Nothing runs until the sequence is started (Component::StartCoroutine or
// co_await); starting runs it up to its first wait at once.
class Sequence {
  public:
    struct promise_type {
        SequenceEntry* entry = nullptr;
        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, nullptr); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a sequence from another sequence.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

enum class WaitKind { None, NextFrame, GameTime, RealTime, Child };

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume on the first later frame at which this much game time has passed.
inline WaitAwaiter Wait(float seconds) {
    return {WaitKind::GameTime, seconds};
}
// Resume at the first frame whose real time reaches now + seconds.
inline WaitAwaiter WaitRealtime(float seconds) {
    return {WaitKind::RealTime, seconds};
}
// Resume in the next frame, after the per-frame calls.
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0.0};
}

}  // namespace rt
