#include "platform/sequence/scheduler.hpp"

#include <algorithm>
#include <string>

#include "platform/core/component.hpp"
#include "platform/log/log.hpp"
#include "platform/time/time.hpp"

namespace rt {
namespace {

// Durations are authored as floats (0.3f is a hair above 0.3), while frames add
// up 1/60 at a time; a wait counts as over within this many seconds so that it
// ends on the frame a person would expect.
constexpr double kWaitTolerance = 1e-5;

}  // namespace

void Sequence::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a timed sequence: ") + e.what());
    } catch (...) {
        Log::Error("Exception in a timed sequence");
    }
}

bool Sequence::await_suspend(Handle parent) {
    SequenceEntry* entry = parent.promise().entry;
    Handle child = Release();
    if (entry == nullptr || entry->scheduler == nullptr) {
        child.destroy();
        return false;
    }
    return entry->scheduler->StartChild(*entry, child);
}

void WaitAwaiter::await_suspend(Sequence::Handle h) const {
    SequenceEntry* entry = h.promise().entry;
    if (entry != nullptr && entry->scheduler != nullptr) {
        entry->scheduler->BeginWait(*entry, kind, seconds);
    }
}

Scheduler::~Scheduler() {
    for (auto& e : entries_) {
        if (e->handle) e->handle.destroy();
    }
}

SequenceEntry* Scheduler::Create(Component* owner, Sequence::Handle handle) {
    auto entry = std::make_unique<SequenceEntry>();
    entry->id = nextId_++;
    entry->handle = handle;
    entry->owner = owner;
    entry->ownerRef = owner;
    entry->scheduler = this;
    handle.promise().entry = entry.get();
    SequenceEntry* raw = entry.get();
    entries_.push_back(std::move(entry));
    return raw;
}

SequenceId Scheduler::Start(Component* owner, Sequence sequence) {
    Sequence::Handle handle = sequence.Release();
    if (!handle) return 0;
    SequenceEntry* entry = Create(owner, handle);
    SequenceId id = entry->id;
    ++depth_;
    Resume(entry);
    --depth_;
    Collect();
    return id;
}

void Scheduler::BeginWait(SequenceEntry& entry, WaitKind kind, double seconds) {
    entry.wait = kind;
    entry.waitFrame = clock_.frameCount;
    entry.waitStart = clock_.gameTime;
    entry.waitSeconds = seconds;
    entry.deadline = clock_.realTime + seconds;
}

bool Scheduler::StartChild(SequenceEntry& parent, Sequence::Handle child) {
    if (parent.killed) {
        child.destroy();
        return true;
    }
    SequenceEntry* entry = Create(parent.owner, child);
    entry->ownerRef = parent.ownerRef;
    entry->parent = &parent;
    parent.wait = WaitKind::Child;
    Resume(entry);
    if (entry->finished) {
        entry->parent = nullptr;
        parent.wait = WaitKind::None;
        return false;
    }
    return true;
}

void Scheduler::Resume(SequenceEntry* entry) {
    if (entry->finished || entry->killed) return;
    entry->running = true;
    entry->wait = WaitKind::None;
    ++depth_;
    entry->handle.resume();
    --depth_;
    entry->running = false;
    if (entry->handle.done()) {
        entry->finished = true;
        SequenceEntry* parent = entry->parent;
        entry->parent = nullptr;
        if (parent != nullptr && !parent->running && !parent->killed && !parent->finished &&
            parent->wait == WaitKind::Child) {
            Resume(parent);
        }
    }
}

bool Scheduler::Ready(const SequenceEntry& e) const {
    if (clock_.frameCount <= e.waitFrame) return false;
    switch (e.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameTime:
            return clock_.gameTime - e.waitStart + kWaitTolerance >= e.waitSeconds;
        case WaitKind::RealTime:
            return clock_.realTime + kWaitTolerance >= e.deadline;
        case WaitKind::None:
        case WaitKind::Child:
            return false;
    }
    return false;
}

void Scheduler::Tick() {
    ++depth_;
    // Sequences started during this pass wait for a later frame: look only at
    // the ones that existed when it began, oldest first.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceEntry* e = entries_[i].get();
        if (e->finished || e->killed || e->running) continue;
        if (e->owner != nullptr && !e->ownerRef) {
            Kill(e);
            continue;
        }
        if (Ready(*e)) Resume(e);
    }
    --depth_;
    Collect();
}

void Scheduler::Kill(SequenceEntry* entry) {
    if (entry->finished || entry->killed) return;
    entry->killed = true;
    for (auto& e : entries_) {
        if (e->parent == entry) e->parent = nullptr;
    }
}

void Scheduler::Stop(SequenceId id) {
    for (auto& e : entries_) {
        if (e->id == id) Kill(e.get());
    }
    if (depth_ == 0) Collect();
}

void Scheduler::StopAll(const Component* owner) {
    for (auto& e : entries_) {
        if (e->owner == owner) Kill(e.get());
    }
    if (depth_ == 0) Collect();
}

bool Scheduler::IsRunning(SequenceId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const auto& e) { return e->id == id && !e->finished && !e->killed; });
}

size_t Scheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return !e->finished && !e->killed;
    }));
}

void Scheduler::Collect() {
    if (depth_ != 0) return;
    auto dead = [](const std::unique_ptr<SequenceEntry>& e) {
        return (e->finished || e->killed) && !e->running;
    };
    for (auto& e : entries_) {
        if (dead(e) && e->handle) {
            e->handle.destroy();
            e->handle = nullptr;
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
}

}  // namespace rt
