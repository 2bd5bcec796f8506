#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/tween/animation_curve.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween_core.hpp"
#include "platform/tween/tween_target.hpp"

namespace rt {

// The settings and controls every tween handle shares. A handle is a weak
// reference: copying it is cheap, and once the tween has finished or been
// killed every call on it does nothing. Setters return the handle, so a tween
// reads as one line:
//
//   Tweens::Move(transform, end, 0.3f).SetEase(Ease::InQuad).OnComplete([] { ... });
//
// Set a tween up before putting it in a sequence; its delay counts as part of
// its length there, and its clock and pause are the sequence's.
template <class Self>
class TweenControls {
  public:
    TweenControls() = default;
    explicit TweenControls(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    Self SetEase(Ease ease) {
        if (auto c = core_.lock()) c->ease = TweenEase{ease, nullptr};
        return self();
    }
    Self SetEase(const AnimationCurve& curve) {
        return SetEase(std::make_shared<const AnimationCurve>(curve));
    }
    Self SetEase(std::shared_ptr<const AnimationCurve> curve) {
        if (auto c = core_.lock()) c->ease = TweenEase{c->ease.ease, std::move(curve)};
        return self();
    }
    // Seconds before it starts (and reads its start values).
    Self SetDelay(float seconds) {
        if (auto c = core_.lock()) c->delay = seconds > 0.0f ? seconds : 0.0f;
        return self();
    }
    // true: runs on real time, through pauses of the game clock.
    Self SetUpdate(bool realTime) {
        if (auto c = core_.lock()) c->realTime = realTime;
        return self();
    }
    Self SetId(std::string id) {
        if (auto c = core_.lock()) c->id = std::move(id);
        return self();
    }
    // What Tweens::Kill / Rewind / IsTweening find it by (tweens on an object
    // already have their target).
    Self SetTarget(TweenTarget target) {
        if (auto c = core_.lock()) c->target = target;
        return self();
    }
    // Ends quietly, without its completion step, once the owner is destroyed.
    // A call with no target of its own is found by its owner too.
    Self SetOwner(const Component& owner) { return BindOwner(owner, &owner.gameObject()); }
    Self SetOwner(const GameObject& owner) { return BindOwner(owner, &owner); }
    Self OnComplete(std::function<void()> fn) {
        if (auto c = core_.lock()) c->onComplete = std::move(fn);
        return self();
    }

    Self Pause() {
        if (auto c = core_.lock(); c && c->parent == nullptr) c->paused = true;
        return self();
    }
    Self Play() {
        if (auto c = core_.lock(); c && c->parent == nullptr) c->paused = false;
        return self();
    }
    // Back to its start values and paused, delay included.
    Self Rewind() {
        if (auto c = core_.lock(); c && c->parent == nullptr) {
            c->Rewind();
            c->paused = true;
        }
        return self();
    }
    // With complete, jumps to the end and runs the completion step first.
    void Kill(bool complete = false) {
        auto c = core_.lock();
        if (!c || !c->IsActive()) return;
        if (complete && c->parent == nullptr) c->Complete();
        c->Kill();
    }
    void Complete() { Kill(true); }

    bool IsActive() const {
        auto c = core_.lock();
        return c && c->IsActive() && c->Alive();
    }
    bool IsPlaying() const {
        auto c = core_.lock();
        return c && c->IsActive() && c->Alive() && !c->paused;
    }
    bool IsComplete() const {
        auto c = core_.lock();
        return c && c->completed;
    }
    float Duration() const {
        auto c = core_.lock();
        return c ? static_cast<float>(c->duration) : 0.0f;
    }
    // Seconds since it began, its delay included.
    float Elapsed() const {
        auto c = core_.lock();
        return c ? static_cast<float>(c->position) : 0.0f;
    }

    std::shared_ptr<TweenCore> core() const { return core_.lock(); }

  protected:
    Self self() const { return static_cast<const Self&>(*this); }
    Self BindOwner(const Object& life, const GameObject* anchor) {
        if (auto c = core_.lock()) {
            c->BindOwner(life, anchor);
            if (!c->target) c->target = TweenTarget(life);
        }
        return self();
    }

    std::weak_ptr<TweenCore> core_;
};

// A handle on one tween or delayed call.
class Tween : public TweenControls<Tween> {
  public:
    using TweenControls<Tween>::TweenControls;
};

// A handle on a sequence: tweens and callbacks placed on one timeline, eased as
// a whole (linearly unless told). Build it fully before its first frame; once
// it has started nothing more can go in.
class TweenSequence : public TweenControls<TweenSequence> {
  public:
    using TweenControls<TweenSequence>::TweenControls;

    // After everything so far.
    TweenSequence Append(const Tween& tween);
    // At the same time as the tween added last.
    TweenSequence Join(const Tween& tween);
    // At a given time from the sequence's start.
    TweenSequence Insert(float atSeconds, const Tween& tween);
    TweenSequence AppendInterval(float seconds);
    TweenSequence AppendCallback(std::function<void()> fn);
    TweenSequence InsertCallback(float atSeconds, std::function<void()> fn);

    // So a sequence can go inside another.
    operator Tween() const { return Tween(core_.lock()); }  // NOLINT(google-explicit-constructor)

  private:
    TweenSequenceCore* sequence() const;
};

}  // namespace rt
