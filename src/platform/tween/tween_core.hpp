#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/tween/animation_curve.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween_target.hpp"

namespace rt {

class GameObject;
class Object;
class Transform;
class TweenManager;
class TweenSequenceCore;

// A named ease or an authored curve. A curve's time axis is stretched over the
// tween, from 0 to its last key.
struct TweenEase {
    Ease ease = kDefaultEase;
    std::shared_ptr<const AnimationCurve> curve;

    float Apply(float t) const;
};

// Frame times are floats summed in doubles: 0.5 s at 60 fps must end on frame 30
// whichever way the rounding went.
inline constexpr double kTweenTimeTolerance = 1e-5;

enum class TweenState { Active, Completed, Killed };

// The running state of one tween, delayed call or sequence; what the handles
// (Tween, TweenSequence) point at. Owned by the TweenManager, or by the sequence
// it was put in.
//
// Time runs as "position": seconds since the tween began, its delay included.
// Kinds say how they read their start (Begin) and show a moment (Render).
class TweenCore {
  public:
    TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    virtual ~TweenCore() = default;

    // --- set-up ---------------------------------------------------------------
    double duration = 0.0;
    double delay = 0.0;
    TweenEase ease;
    bool realTime = false;
    bool paused = false;
    TweenTarget target;
    std::string id;
    std::function<void()> onComplete;

    // The tween ends quietly once this object is gone. Its scene object (if any)
    // places the tween for IsTweeningInHierarchy.
    void BindTarget(const Object& life, const GameObject* anchor);
    void BindOwner(const Object& life, const GameObject* anchor);

    // --- progress -------------------------------------------------------------
    TweenState state = TweenState::Active;
    double position = 0.0;
    bool started = false;    // start values read
    bool completed = false;  // end reached and completion step run
    TweenSequenceCore* parent = nullptr;

    double TotalDuration() const { return delay + duration; }
    bool IsActive() const { return state == TweenState::Active; }
    // Every object it depends on is still there.
    virtual bool Alive() const;
    // Depends on some object's life (a target or an owner).
    virtual bool IsBound() const;
    // Repeating calls never end on their own; "is anything still moving"
    // questions leave them out.
    virtual bool IsRepeating() const { return false; }
    virtual bool Targets(const void* key) const { return key != nullptr && target.key() == key; }
    virtual bool InHierarchy(const Transform& root) const;
    // This core as a sequence, when it is one (what a sequence's handle steers).
    virtual TweenSequenceCore* AsSequence() { return nullptr; }

    // One frame's worth of time on this tween's clock.
    virtual void Advance(double dt) { Goto(position + dt); }
    // Shows the moment p seconds in (delay included); reading the start values on
    // the way in and running the completion step on reaching the end.
    void Goto(double p);
    // Straight to the end, with the completion step; a repeating call just stops.
    virtual void Complete();
    // Back to the start values and the start of the delay; keeps the start values
    // it read, so playing again repeats the same motion.
    virtual void Rewind();
    void Kill() { state = TweenState::Killed; }

  protected:
    virtual void Begin() {}
    virtual void Render(double local) = 0;  // local: seconds since the delay ended
    virtual void RenderStart() { Render(0.0); }
    // The eased fraction at local seconds; exactly 1 once the end is reached, so
    // the end value is what stays.
    float EasedFraction(double local) const;
    // Runs a step of game code, logging (not passing on) what it throws.
    static void Call(const std::function<void()>& fn, const char* what);

  private:
    friend class TweenSequenceCore;

    std::weak_ptr<char> targetLife_;
    std::weak_ptr<char> ownerLife_;
    std::weak_ptr<char> targetAnchorLife_;
    std::weak_ptr<char> ownerAnchorLife_;
    const GameObject* targetAnchor_ = nullptr;
    const GameObject* ownerAnchor_ = nullptr;
    bool hasTarget_ = false;
    bool hasOwner_ = false;
};

// A timeline of tweens and callbacks, each placed at a time, stepped as one.
class TweenSequenceCore final : public TweenCore {
  public:
    TweenSequenceCore();
    TweenSequenceCore* AsSequence() override { return this; }

    // False (and a logged warning) when the tween cannot go in: the sequence has
    // already started, or the tween is in a sequence already, or is this one.
    bool Insert(double at, std::shared_ptr<TweenCore> tween);
    bool Append(std::shared_ptr<TweenCore> tween) { return Insert(duration, std::move(tween)); }
    bool Join(std::shared_ptr<TweenCore> tween) { return Insert(lastStart_, std::move(tween)); }
    bool AppendInterval(double seconds);
    bool InsertCallback(double at, std::function<void()> fn);
    bool AppendCallback(std::function<void()> fn) {
        return InsertCallback(duration, std::move(fn));
    }

    bool Alive() const override;
    bool IsBound() const override;
    bool Targets(const void* key) const override;
    bool InHierarchy(const Transform& root) const override;

  protected:
    void Begin() override;
    void Render(double local) override;
    void RenderStart() override;

  private:
    struct Item {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween;  // or, when null, a callback
        std::function<void()> callback;
        bool fired = false;
    };
    bool CanAdd(const char* what) const;

    std::vector<Item> items_;
    double lastStart_ = 0.0;
};

}  // namespace rt
