#include "platform/tween/tween_core.hpp"

#include <algorithm>
#include <exception>

#include "platform/core/game_object.hpp"
#include "platform/log/log.hpp"
#include "platform/math/insertion_sort.hpp"

namespace rt {
namespace {

constexpr double kTimeTolerance = kTweenTimeTolerance;

}  // namespace

float TweenEase::Apply(float t) const {
    if (!curve) return ApplyEase(ease, t);
    float span = curve->empty() ? 0.0f : curve->keys().back().time;
    return curve->Evaluate(span > 0.0f ? t * span : t);
}

// --- TweenCore ---------------------------------------------------------------

void TweenCore::BindTarget(const Object& life, const GameObject* anchor) {
    hasTarget_ = true;
    targetLife_ = life.LifeToken();
    targetAnchor_ = anchor;
    targetAnchorLife_ = anchor != nullptr ? anchor->LifeToken() : std::weak_ptr<char>();
}

void TweenCore::BindOwner(const Object& life, const GameObject* anchor) {
    hasOwner_ = true;
    ownerLife_ = life.LifeToken();
    ownerAnchor_ = anchor;
    ownerAnchorLife_ = anchor != nullptr ? anchor->LifeToken() : std::weak_ptr<char>();
}

bool TweenCore::Alive() const {
    if (hasTarget_ && targetLife_.expired()) return false;
    if (hasOwner_ && ownerLife_.expired()) return false;
    return true;
}

bool TweenCore::IsBound() const {
    return hasTarget_ || hasOwner_;
}

bool TweenCore::InHierarchy(const Transform& root) const {
    auto inside = [&root](const GameObject* anchor, const std::weak_ptr<char>& life) {
        return anchor != nullptr && !life.expired() && anchor->transform().IsChildOf(root);
    };
    return inside(targetAnchor_, targetAnchorLife_) || inside(ownerAnchor_, ownerAnchorLife_);
}

float TweenCore::EasedFraction(double local) const {
    if (duration <= 0.0 || local >= duration) return 1.0f;
    return ease.Apply(static_cast<float>(std::max(0.0, local) / duration));
}

void TweenCore::Call(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + what + ": " + e.what());
    }
}

void TweenCore::Goto(double p) {
    if (state != TweenState::Active) return;
    if (!Alive()) {
        Kill();
        return;
    }
    position = p;
    if (p + kTimeTolerance < delay) {
        if (started) RenderStart();
        return;
    }
    double local = std::max(0.0, p - delay);
    if (!started) {
        started = true;
        Begin();
    }
    bool reached = local + kTimeTolerance >= duration;
    if (reached) local = duration;
    Render(local);
    if (!reached || completed || state != TweenState::Active) return;
    completed = true;
    // Gone before its completion step runs, so the step may start a new tween on
    // the same target, or kill it, without meeting this one.
    if (parent == nullptr) state = TweenState::Completed;
    if (onComplete) {
        auto fn = onComplete;
        Call(fn, "tween completion");
    }
}

void TweenCore::Complete() {
    if (state != TweenState::Active) return;
    if (!Alive()) {
        Kill();
        return;
    }
    Goto(TotalDuration());
}

void TweenCore::Rewind() {
    if (state != TweenState::Active) return;
    if (started && Alive()) RenderStart();
    position = 0.0;
    completed = false;
}

// --- TweenSequenceCore -------------------------------------------------------

TweenSequenceCore::TweenSequenceCore() {
    ease.ease = Ease::Linear;
}

bool TweenSequenceCore::CanAdd(const char* what) const {
    if (!started && state == TweenState::Active) return true;
    Log::Warning(std::string("Cannot add ") + what +
                 " to a tween sequence that has already started");
    return false;
}

bool TweenSequenceCore::Insert(double at, std::shared_ptr<TweenCore> tween) {
    if (!tween || !CanAdd("a tween")) return false;
    bool ancestor = tween.get() == this;
    for (const TweenSequenceCore* p = parent; p != nullptr && !ancestor; p = p->parent)
        ancestor = p == tween.get();
    if (ancestor || tween->parent != nullptr || tween->started || tween->IsRepeating() ||
        tween->state != TweenState::Active) {
        Log::Warning(
            "A tween that is running, finished, repeating or in a sequence already cannot be "
            "added to a sequence");
        return false;
    }
    at = std::max(0.0, at);
    tween->parent = this;
    duration = std::max(duration, at + tween->TotalDuration());
    lastStart_ = at;
    items_.push_back(Item{at, std::move(tween), nullptr, false});
    return true;
}

bool TweenSequenceCore::AppendInterval(double seconds) {
    if (!CanAdd("an interval")) return false;
    duration += std::max(0.0, seconds);
    return true;
}

bool TweenSequenceCore::InsertCallback(double at, std::function<void()> fn) {
    if (!CanAdd("a callback")) return false;
    at = std::max(0.0, at);
    duration = std::max(duration, at);
    items_.push_back(Item{at, nullptr, std::move(fn), false});
    return true;
}

bool TweenSequenceCore::Alive() const {
    if (!TweenCore::Alive()) return false;
    // Ends quietly once every tween in it that animates something has lost it.
    bool anyBound = false;
    for (const Item& item : items_) {
        if (!item.tween || !item.tween->IsBound()) continue;
        anyBound = true;
        if (item.tween->Alive()) return true;
    }
    return !anyBound;
}

bool TweenSequenceCore::IsBound() const {
    if (TweenCore::IsBound()) return true;
    return std::any_of(items_.begin(), items_.end(),
                       [](const Item& item) { return item.tween && item.tween->IsBound(); });
}

bool TweenSequenceCore::Targets(const void* key) const {
    if (TweenCore::Targets(key)) return true;
    return std::any_of(items_.begin(), items_.end(), [key](const Item& item) {
        return item.tween && item.tween->IsActive() && item.tween->Targets(key);
    });
}

bool TweenSequenceCore::InHierarchy(const Transform& root) const {
    if (TweenCore::InHierarchy(root)) return true;
    return std::any_of(items_.begin(), items_.end(), [&root](const Item& item) {
        return item.tween && item.tween->IsActive() && item.tween->InHierarchy(root);
    });
}

void TweenSequenceCore::Begin() {
    // Things placed at the same time run in the order they were added.
    InsertionSort(items_.begin(), items_.end(),
                  [](const Item& a, const Item& b) { return a.at < b.at; });
}

void TweenSequenceCore::Render(double local) {
    double playhead = local >= duration ? duration : EasedFraction(local) * duration;
    playhead = std::clamp(playhead, 0.0, duration);
    // An ease that swings back can take the playhead before tweens that already
    // ran: they go back to their start, latest first, so the earliest start shows.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (playhead + kTimeTolerance >= it->at) continue;
        if (it->tween) {
            if (it->tween->started) it->tween->Rewind();
        } else {
            it->fired = false;
        }
    }
    for (Item& item : items_) {
        if (state != TweenState::Active) return;  // a callback killed the sequence
        if (playhead + kTimeTolerance < item.at) continue;
        if (!item.tween) {
            if (!item.fired) {
                item.fired = true;
                Call(item.callback, "tween sequence callback");
            }
            continue;
        }
        TweenCore& tween = *item.tween;
        double p = playhead - item.at;
        // A finished tween is not shown again, so the next one on the same value,
        // or game code, is free to change it.
        if (tween.completed && p + kTimeTolerance >= tween.TotalDuration()) continue;
        tween.Goto(p);
    }
}

void TweenSequenceCore::RenderStart() {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->tween) {
            it->tween->Rewind();
        } else {
            it->fired = false;
        }
    }
}

}  // namespace rt
