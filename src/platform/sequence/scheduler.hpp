#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/sequence/sequence.hpp"

namespace rt {

struct Clock;

struct SequenceEntry {
    SequenceId id = 0;
    Sequence::Handle handle;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    Scheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;            // frame in which the wait began
    double waitStart = 0.0;           // game time at which the wait began
    double waitSeconds = 0.0;         // game-time duration
    double deadline = 0.0;            // real-time deadline
    SequenceEntry* parent = nullptr;  // waiting for this one to end
    bool running = false;
    bool finished = false;
    bool killed = false;
};

// Runs every timed sequence of one world, in the order they were started.
class Scheduler {
  public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    SequenceId Start(Component* owner, Sequence sequence);
    // Resumes every sequence whose wait is over this frame.
    void Tick();
    void Stop(SequenceId id);
    void StopAll(const Component* owner);
    bool IsRunning(SequenceId id) const;
    size_t RunningCount() const;
    // Number of live sequences owned by components for which pred is true.
    template <class Pred>
    size_t CountOwned(Pred pred) const {
        size_t n = 0;
        for (const auto& e : entries_) {
            if (!e->finished && !e->killed && e->owner != nullptr && e->ownerRef && pred(*e->owner))
                ++n;
        }
        return n;
    }

    // Used by the awaiters.
    void BeginWait(SequenceEntry& entry, WaitKind kind, double seconds);
    // Starts child as a sequence the parent waits for; false when the child ended
    // at once and the parent can go straight on.
    bool StartChild(SequenceEntry& parent, Sequence::Handle child);

  private:
    SequenceEntry* Create(Component* owner, Sequence::Handle handle);
    void Resume(SequenceEntry* entry);
    bool Ready(const SequenceEntry& entry) const;
    void Kill(SequenceEntry* entry);
    void Collect();

    const Clock& clock_;
    std::vector<std::unique_ptr<SequenceEntry>> entries_;
    SequenceId nextId_ = 1;
    int depth_ = 0;  // nesting of Resume calls; entries are freed only at depth 0
};

}  // namespace rt
