#pragma once

namespace rt {

struct Clock;

// Steps every tween and delayed call of one world.
class TweenManager {
  public:
    explicit TweenManager(const Clock& clock) : clock_(clock) {}
    void Tick() {}
    const Clock& clock() const { return clock_; }

  private:
    const Clock& clock_;
};

}  // namespace rt
