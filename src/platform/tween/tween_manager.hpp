#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/tween/tween_target.hpp"

namespace rt {

struct Clock;
class GameObject;
class TweenCore;

// Steps every tween and delayed call of one world, once a frame after the timed
// sequences. A tween made before that phase takes part in it with the whole of
// that frame's time; one made during it (say, in a completion step) starts with
// the next frame. Finished and killed tweens are dropped at the end of the phase.
class TweenManager {
  public:
    explicit TweenManager(const Clock& clock);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Tick();
    const Clock& clock() const { return clock_; }

    // Takes a newly made tween into the running set (the Tweens factories do this).
    void Add(std::shared_ptr<TweenCore> tween);

    // Each returns how many running tweens it touched; tweens inside a sequence
    // are reached through the sequence, which is what is killed or rewound.
    // With complete, each jumps to its end first and runs its completion step.
    int Kill(TweenTarget target, bool complete = false);
    int KillById(std::string_view id, bool complete = false);
    int KillAll(bool complete = false);
    // Back to the start values and paused, delays included; finished tweens are
    // gone and so untouched.
    int Rewind(TweenTarget target);
    // Resumes paused (rewound) tweens of the target.
    int Play(TweenTarget target);

    // A running or paused tween animates the target.
    bool IsTweening(TweenTarget target, bool onlyPlaying = false) const;
    // A playing tween or pending delayed call animates, or is owned by, an object
    // in root's hierarchy (root included). Repeating calls are left out: they
    // never end, so the question "has it all settled" would never be answered.
    bool IsTweeningInHierarchy(const GameObject& root) const;
    // Tweens, sequences and calls that have not finished or been killed.
    size_t ActiveCount() const;

  private:
    template <class Pred>
    std::vector<std::shared_ptr<TweenCore>> Matching(Pred pred) const;

    const Clock& clock_;
    std::vector<std::shared_ptr<TweenCore>> active_;
    std::vector<std::shared_ptr<TweenCore>> pending_;  // made during the tween phase
    bool ticking_ = false;
};

}  // namespace rt
