/*
 * Keeps the running tweens in one list and moves each on by its clock's frame time once per Tick,
 * then drops the ones that ended or went into a sequence. Tweens added while Tick walks the list
 * wait in a second one and join afterwards. Kills, rewinds and queries search both lists through
 * Matching, which skips sequence members and ended tweens. Killing only marks a tween; the next
 * Tick removes it.
 */
#include "platform/tween/tween_manager.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/time/time.hpp"
#include "platform/tween/tween_core.hpp"

namespace rt {

// The clock is kept by reference and read on each Tick, so it must outlive the manager.
TweenManager::TweenManager(const Clock& clock) : clock_(clock) {}

TweenManager::~TweenManager() = default;

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    if (!tween) return;
    (ticking_ ? pending_ : active_).push_back(std::move(tween));
}

void TweenManager::Tick() {
    // A completion step that calls back into Tick returns here, which keeps the walk below from
    // stepping tweens twice in a frame.
    if (ticking_) return;
    ticking_ = true;
    double gameDelta = static_cast<double>(clock_.deltaTime);
    double realDelta = static_cast<double>(clock_.unscaledDeltaTime);
    // Nothing is added to active_ while it is walked: new tweens wait in pending_.
    for (size_t i = 0; i < active_.size(); ++i) {
        TweenCore& tween = *active_[i];
        // A step may kill tweens further along; the state test skips them in this same pass.
        if (tween.parent != nullptr || !tween.IsActive()) continue;
        // Paused tweens too: a rewound tween whose target went must not linger.
        if (!tween.Alive()) {
            tween.Kill();
            continue;
        }
        if (tween.paused) continue;
        tween.Advance(tween.realTime ? realDelta : gameDelta);
    }
    // The factories add a tween before a sequence can take it, so one that has gained a parent is
    // dropped here too and left to that sequence.
    auto gone = [](const std::shared_ptr<TweenCore>& t) {
        return !t->IsActive() || t->parent != nullptr;
    };
    active_.erase(std::remove_if(active_.begin(), active_.end(), gone), active_.end());
    for (auto& tween : pending_) {
        if (!gone(tween)) active_.push_back(std::move(tween));
    }
    pending_.clear();
    ticking_ = false;
}

template <class Pred>
std::vector<std::shared_ptr<TweenCore>> TweenManager::Matching(Pred pred) const {
    std::vector<std::shared_ptr<TweenCore>> out;
    for (const auto* list : {&active_, &pending_}) {
        for (const auto& t : *list) {
            if (t->parent == nullptr && t->IsActive() && pred(*t)) out.push_back(t);
        }
    }
    return out;
}

namespace {

// Acts on a snapshot: completion steps may start or kill tweens meanwhile.
int Finish(const std::vector<std::shared_ptr<TweenCore>>& tweens, bool complete) {
    int n = 0;
    for (const auto& t : tweens) {
        // An earlier completion step may have killed this one, so the state is tested again and
        // only tweens still active are counted.
        if (!t->IsActive()) continue;
        ++n;
        if (complete) t->Complete();
        t->Kill();
    }
    return n;
}

}  // namespace

int TweenManager::Kill(TweenTarget target, bool complete) {
    if (!target) return 0;
    return Finish(Matching([&](const TweenCore& t) { return t.Targets(target.key()); }), complete);
}

int TweenManager::KillById(std::string_view id, bool complete) {
    // Tweens without an id never match, so an empty id kills nothing.
    return Finish(Matching([&](const TweenCore& t) { return !t.id.empty() && t.id == id; }),
                  complete);
}

int TweenManager::KillAll(bool complete) {
    return Finish(Matching([](const TweenCore&) { return true; }), complete);
}

int TweenManager::Rewind(TweenTarget target) {
    if (!target) return 0;
    int n = 0;
    for (const auto& t : Matching([&](const TweenCore& c) { return c.Targets(target.key()); })) {
        if (!t->IsActive()) continue;
        t->Rewind();
        t->paused = true;
        ++n;
    }
    return n;
}

int TweenManager::Play(TweenTarget target) {
    if (!target) return 0;
    int n = 0;
    for (const auto& t : Matching([&](const TweenCore& c) { return c.Targets(target.key()); })) {
        if (t->paused) ++n;
        t->paused = false;
    }
    return n;
}

bool TweenManager::IsTweening(TweenTarget target, bool onlyPlaying) const {
    if (!target) return false;
    // A tween whose object is gone stays listed until the next Tick, so Alive is asked here as
    // well.
    return !Matching([&](const TweenCore& t) {
                return t.Alive() && (!onlyPlaying || !t.paused) && t.Targets(target.key());
            }).empty();
}

bool TweenManager::IsTweeningInHierarchy(const GameObject& root) const {
    const Transform& top = root.transform();
    return !Matching([&](const TweenCore& t) {
                return !t.paused && !t.IsRepeating() && t.Alive() && t.InHierarchy(top);
            }).empty();
}

size_t TweenManager::ActiveCount() const {
    return Matching([](const TweenCore& t) { return t.Alive(); }).size();
}

}  // namespace rt
