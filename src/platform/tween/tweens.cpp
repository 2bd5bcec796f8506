/*
 * Builds the concrete tweens and hands them to a world's TweenManager. A factory makes a core that
 * knows how to read its start and show a moment, ties it to the object it animates if there is
 * one, sets its length and adds it to the manager, then returns a handle sharing the core. From
 * then on the manager's Tick drives it: Begin reads the start once, Render writes a value for the
 * local time. Tweens on objects go to that object's own world; function tweens, calls, sequences
 * and the static kill and query functions use the current world.
 */
#include "platform/tween/tweens.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/render/renderer.hpp"
#include "platform/tween/tween_core.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rt {
namespace {

// --- kinds ---------------------------------------------------------------------

// From the start value read on the first frame to a fixed end, along the ease.
// Eases that overshoot carry the value past the end and back.
template <class T, class Access>
class ValueTween final : public TweenCore {
  public:
    ValueTween(Access access, T end) : access_(std::move(access)), end_(end) {}

  protected:
    void Begin() override { start_ = access_.Get(); }
    // Moving from 2 to 10, an eased fraction of 0.25 writes 4, and an overshooting 1.1 writes
    // 10.8. From the end on, the stored end value is written as it is, so no rounding is left in
    // the result and a zero duration lands on it at once.
    void Render(double local) override {
        if (local >= duration) {
            access_.Set(end_);
            return;
        }
        access_.Set(start_ + (end_ - start_) * EasedFraction(local));
    }
    // Writes the value Begin read, without going through the ease. Until Begin has run, start_ is
    // only a value-initialised T.
    void RenderStart() override { access_.Set(start_); }

  private:
    Access access_;
    T start_{};
    T end_;
};

// The access structs below hold raw pointers and check nothing. What protects them is the life
// bound in OnTransform or OnComponent: the manager asks Alive before it steps a tween, so a new
// factory using one of these must bind the object too.
struct PositionAccess {
    Transform* t;
    glm::vec3 Get() const { return t->position(); }
    void Set(const glm::vec3& v) const { t->SetPosition(v); }
};
struct LocalPositionAccess {
    Transform* t;
    glm::vec3 Get() const { return t->localPosition(); }
    void Set(const glm::vec3& v) const { t->SetLocalPosition(v); }
};
struct ScaleAccess {
    Transform* t;
    glm::vec3 Get() const { return t->localScale(); }
    void Set(const glm::vec3& v) const { t->SetLocalScale(v); }
};
// An interface object's pivot in screen pixels, through its layout.
struct RectPositionAccess {
    RectTransform* r;
    glm::vec3 Get() const { return r->position(); }
    void Set(const glm::vec3& v) const { r->SetPosition(v); }
};
// The anchored position as a vector of three, z always 0, for the punch.
struct AnchoredPointAccess {
    RectTransform* r;
    glm::vec3 Get() const { return {r->anchoredPosition, 0.0f}; }
    // The conversion to two components drops z, so a punch never moves the rectangle in depth.
    void Set(const glm::vec3& v) const { r->anchoredPosition = glm::vec2(v); }
};
struct AnchoredAccess {
    RectTransform* r;
    glm::vec2 Get() const { return r->anchoredPosition; }
    void Set(const glm::vec2& v) const { r->anchoredPosition = v; }
};
struct SizeAccess {
    RectTransform* r;
    glm::vec2 Get() const { return r->sizeDelta; }
    void Set(const glm::vec2& v) const { r->sizeDelta = v; }
};
struct GroupAlphaAccess {
    CanvasGroup* g;
    float Get() const { return g->alpha; }
    void Set(float v) const { g->alpha = v; }
};
struct MaterialAlphaAccess {
    // Only w is touched; the material's other colour components stay free for other code to change
    // meanwhile.
    Material* m;
    float Get() const { return m->color.w; }
    void Set(float v) const { m->color.w = v; }
};
template <class T>
struct FunctionAccess {
    std::function<T()> get;
    std::function<void(T)> set;
    // Without a getter the tween starts from a value-initialised T, such as 0 for a float. Without
    // a setter nothing is written, but time still runs, so the tween still ends.
    T Get() const { return get ? get() : T{}; }
    void Set(const T& v) const {
        if (set) set(v);
    }
};

// Local Euler angles, each axis the short way round.
class RotateTween final : public TweenCore {
  public:
    RotateTween(Transform& t, const glm::vec3& end) : t_(&t), end_(end) {}

  protected:
    void Begin() override {
        start_ = t_->localEulerAngles();
        for (int i = 0; i < 3; ++i) {
            // The remainder lies strictly between -360 and 360, so one correction is enough to
            // bring it within half a turn. From 350 to 10 the difference is -340, which becomes
            // 20: the axis turns forward through 360. Whole turns vanish, so going from 0 to 720
            // does not move at all, and exactly 180 keeps its sign.
            float d = std::fmod(end_[i] - start_[i], 360.0f);
            if (d > 180.0f) {
                d -= 360.0f;
            } else if (d < -180.0f) {
                d += 360.0f;
            }
            delta_[i] = d;
        }
    }
    void Render(double local) override {
        // The end is written as the caller gave it, not as start plus delta, which can differ by a
        // full turn: 350 plus 20 is 370, while the end is 10.
        if (local >= duration) {
            t_->SetLocalEulerAngles(end_);
            return;
        }
        t_->SetLocalEulerAngles(start_ + delta_ * EasedFraction(local));
    }
    void RenderStart() override { t_->SetLocalEulerAngles(start_); }

  private:
    Transform* t_;
    glm::vec3 end_;
    glm::vec3 start_{0.0f};
    glm::vec3 delta_{0.0f};
};

glm::vec3 ClampLength(const glm::vec3& v, float maxLength) {
    float length = glm::length(v);
    // Short vectors pass through unchanged, and so does a zero vector, so the division below never
    // sees a zero length. A vector of length 5 capped at 2 is scaled by 0.4.
    if (length <= maxLength || length <= 0.0f) return v;
    return v * (maxLength / length);
}

// A value (local scale, local position, anchored position) swinging about its
// start. The swings are laid out when the tween
// is made (they depend only on the punch and duration); each eases from the
// previous offset to its own.
template <class Access>
class PunchTween final : public TweenCore {
  public:
    // The length must be the same duration that Start later stores in the core: the segment ends
    // are laid out from it here, while Render tests against the stored one. The factories pass one
    // value to both.
    PunchTween(Access access, const glm::vec3& punch, float length, int vibrato, float elasticity)
        : access_(std::move(access)) {
        elasticity = std::clamp(elasticity, 0.0f, 1.0f);
        float strength = glm::length(punch);
        // Vibrato counts swings per second, so 8 over 0.5 s gives 4 segments. At least two are
        // needed, one out and one back.
        float swings = static_cast<float>(vibrato) * length;
        // Capped so an absurd duration cannot ask for millions of segments.
        int n = swings >= 2.0f ? static_cast<int>(std::min(swings, 10000.0f)) : 2;
        float decay = strength / static_cast<float>(n);
        double total = static_cast<double>(length > 0.0f ? length : 0.0f);
        // The weights 1 to N add up to N(N + 1)/2, so dividing by N(N + 1) and doubling makes the
        // segments fill the whole length. With 4 segments over 0.5 s they end at 0.05, 0.15, 0.30
        // and 0.50.
        double weights = static_cast<double>(n) * static_cast<double>(n + 1);
        double at = 0.0;
        ends_.resize(static_cast<size_t>(n));
        offsets_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Segment i lasts 2D(i + 1) / (N(N + 1)): later swings are longer.
            at += 2.0 * total * static_cast<double>(i + 1) / weights;
            ends_[static_cast<size_t>(i)] = at;
            glm::vec3 offset(0.0f);
            // The last segment keeps a zero offset, which brings the value home. For a punch of
            // length 1 in 4 segments with elasticity 1, the offsets are 1, -0.75, 0.5 and 0 along
            // the punch.
            if (i < n - 1) {
                if (i == 0) {
                    offset = punch;
                } else if (i % 2 != 0) {
                    // Elasticity scales only the swings to the far side. At 0 they stop at the
                    // start value, so the motion stays on the punch's side.
                    offset = -ClampLength(punch, strength * elasticity);
                } else {
                    offset = ClampLength(punch, strength);
                }
                // Lowered after use, so the first swing gets the full punch and each later one is
                // weaker by an equal step.
                strength -= decay;
            }
            offsets_[static_cast<size_t>(i)] = offset;
        }
    }

  protected:
    void Begin() override { start_ = access_.Get(); }
    void Render(double local) override {
        // A punch has no end value of its own: it finishes exactly where it began.
        if (local >= duration) {
            access_.Set(start_);
            return;
        }
        // Finds the first segment ending after this moment. A time exactly on a boundary belongs
        // to the next segment, whose fraction is then 0, so the value continues from the offset
        // just reached.
        auto it = std::upper_bound(ends_.begin(), ends_.end(), local);
        // The ends are sums of rounded steps, so the last can fall a hair short of the duration;
        // such a moment still belongs to the last segment.
        if (it == ends_.end()) --it;
        size_t i = static_cast<size_t>(it - ends_.begin());
        double from = i == 0 ? 0.0 : ends_[i - 1];
        double span = ends_[i] - from;
        float f = span > 0.0 ? static_cast<float>((local - from) / span) : 1.0f;
        glm::vec3 previous = i == 0 ? glm::vec3(0.0f) : offsets_[i - 1];
        // The ease is applied to each segment's own fraction, not to the whole punch, so every
        // swing speeds up and slows down by itself.
        access_.Set(start_ + previous + (offsets_[i] - previous) * ease.Apply(f));
    }
    void RenderStart() override { access_.Set(start_); }

  private:
    Access access_;
    glm::vec3 start_{0.0f};
    std::vector<double> ends_;  // local time each segment ends at
    std::vector<glm::vec3> offsets_;
};

// World position in hops, the whole flight warped by the ease.
class JumpTween final : public TweenCore {
  public:
    // Zero or negative jump counts become one, which keeps the number of halves in Render at two
    // or more.
    JumpTween(Transform& t, const glm::vec3& end, float power, int jumps)
        : t_(&t), end_(end), power_(power), jumps_(std::max(1, jumps)) {}

  protected:
    void Begin() override { start_ = t_->position(); }
    void Render(double local) override {
        if (local >= duration) {
            t_->SetPosition(end_);
            return;
        }
        float u = EasedFraction(local);
        // Height follows the straight line from start to end as well; the hop is added on top, so
        // a jump may land higher or lower than it began.
        glm::vec3 p = start_ + (end_ - start_) * u;
        // Each jump is two halves: up OutQuad, then the same curve back down.
        int halves = 2 * jumps_;
        // An overshooting ease can push u outside 0 to 1. The path then runs past the end, but the
        // hop is held within its first and last halves.
        float h = std::clamp(u * static_cast<float>(halves), 0.0f, static_cast<float>(halves));
        // At u = 1 the floor would give one half too many, so the index stops at the last. With 2
        // jumps, u = 0.375 gives h = 1.5: half 1, falling, fraction 0.5, and OutQuad of the
        // mirrored 0.5 lifts by 0.75 of the power.
        int k = std::min(static_cast<int>(std::floor(h)), halves - 1);
        float f = h - static_cast<float>(k);
        float bump = ApplyEase(Ease::OutQuad, k % 2 == 0 ? f : 1.0f - f);
        p.y += power_ * bump;
        t_->SetPosition(p);
    }
    void RenderStart() override { t_->SetPosition(start_); }

  private:
    Transform* t_;
    glm::vec3 end_;
    float power_;
    int jumps_;
    glm::vec3 start_{0.0f};
};

// A call after a wait; its completion step, if one is set, runs after it.
class CallTween final : public TweenCore {
  public:
    explicit CallTween(std::function<void()> fn) : fn_(std::move(fn)) {}

  protected:
    void Render(double local) override {
        if (local < duration || fired_) return;
        // Set before the call, so if the function leads back into Render for this same tween, it
        // does not run a second time.
        fired_ = true;
        Call(fn_, "delayed call");
    }
    // Showing the start arms the call again, so a rewound wait that is played anew ends in another
    // call.
    void RenderStart() override { fired_ = false; }

  private:
    std::function<void()> fn_;
    bool fired_ = false;
};

// A call first after a delay, then every interval, for as long as it lives.
class RepeatTween final : public TweenCore {
  public:
    RepeatTween(double first, double interval, std::function<void()> fn)
        : first_(first), interval_(std::max(0.0, interval)), fn_(std::move(fn)) {}

    bool IsRepeating() const override { return true; }
    // Replaces the usual Goto altogether: delay, duration, Begin and Render play no part in a
    // repeating call's timing. It therefore checks state and life itself before running the
    // function.
    void Advance(double dt) override {
        if (!IsActive()) return;
        if (!Alive()) {
            Kill();
            return;
        }
        position += dt;
        // Due times are counted from the beginning, not from the last call, so late frames do not
        // add up to drift. With a first delay of 1 and an interval of 0.5 they are 1, 1.5, 2 and
        // so on. One step makes at most one call; after a long frame the missed ones follow, one
        // per step. An interval of 0 calls on every step once the first delay is over.
        double due = first_ + interval_ * static_cast<double>(calls_);
        if (position + kTweenTimeTolerance < due) return;
        // Counted before the call, so a function that rewinds its own repeating call leaves the
        // count at 0.
        ++calls_;
        Call(fn_, "repeating call");
    }
    // There is no end to jump to, so neither the function nor a completion step runs here.
    void Complete() override { Kill(); }
    void Rewind() override {
        position = 0.0;
        calls_ = 0;
    }

  protected:
    void Render(double /*local*/) override {}

  private:
    double first_;
    double interval_;
    std::function<void()> fn_;
    int64_t calls_ = 0;
};

// --- starting ------------------------------------------------------------------

Tween Start(TweenManager& manager, std::shared_ptr<TweenCore> core, float duration) {
    // A negative duration becomes 0, and Render then goes straight to the end value.
    core->duration = duration > 0.0f ? static_cast<double>(duration) : 0.0;
    manager.Add(core);
    return Tween(std::move(core));
}

// The key is the transform, but the life that is bound is the game object's, which also serves as
// the place in the hierarchy.
Tween OnTransform(Transform& t, std::shared_ptr<TweenCore> core, float duration) {
    GameObject& go = t.gameObject();
    core->target = TweenTarget(t);
    core->BindTarget(go, &go);
    return Start(go.world().tweens(), std::move(core), duration);
}

// Binds the component's own life, not just its object's, because the access struct points into the
// component. The key is passed separately, since it may name something else, as in the renderer's
// Fade.
Tween OnComponent(Component& c, TweenTarget key, std::shared_ptr<TweenCore> core, float duration) {
    core->target = key;
    core->BindTarget(c, &c.gameObject());
    return Start(c.world().tweens(), std::move(core), duration);
}

template <class T>
Tween Function(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    // No target or life is bound here, so a kill by target does not find this tween as made.
    // Whatever the two functions capture must stay valid while it runs, unless the caller ties it
    // to an object.
    auto core = std::make_shared<ValueTween<T, FunctionAccess<T>>>(
        FunctionAccess<T>{std::move(get), std::move(set)}, end);
    return Start(Tweens::Manager(), std::move(core), duration);
}

}  // namespace

TweenManager& Tweens::Manager() {
    return World::Current().tweens();
}

Tween Tweens::Move(Transform& transform, const glm::vec3& end, float duration) {
    return OnTransform(
        transform,
        std::make_shared<ValueTween<glm::vec3, PositionAccess>>(PositionAccess{&transform}, end),
        duration);
}

Tween Tweens::Move(RectTransform& rect, const glm::vec3& end, float duration) {
    return OnComponent(
        rect, TweenTarget(rect),
        std::make_shared<ValueTween<glm::vec3, RectPositionAccess>>(RectPositionAccess{&rect}, end),
        duration);
}

Tween Tweens::MoveLocal(Transform& transform, const glm::vec3& end, float duration) {
    return OnTransform(transform,
                       std::make_shared<ValueTween<glm::vec3, LocalPositionAccess>>(
                           LocalPositionAccess{&transform}, end),
                       duration);
}

Tween Tweens::Scale(Transform& transform, const glm::vec3& end, float duration) {
    return OnTransform(
        transform,
        std::make_shared<ValueTween<glm::vec3, ScaleAccess>>(ScaleAccess{&transform}, end),
        duration);
}

Tween Tweens::Scale(Transform& transform, float end, float duration) {
    return Scale(transform, glm::vec3(end), duration);
}

Tween Tweens::Scale(RectTransform& rect, const glm::vec3& end, float duration) {
    // Scale lives on the transform, so the tween is keyed and bound there. A kill naming the
    // rectangle still finds it, because both give the same key.
    return Scale(rect.transform(), end, duration);
}

Tween Tweens::RotateLocal(Transform& transform, const glm::vec3& endDegrees, float duration) {
    return OnTransform(transform, std::make_shared<RotateTween>(transform, endDegrees), duration);
}

Tween Tweens::PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                         float elasticity) {
    return OnTransform(transform,
                       std::make_shared<PunchTween<ScaleAccess>>(ScaleAccess{&transform}, punch,
                                                                 duration, vibrato, elasticity),
                       duration);
}

Tween Tweens::PunchPosition(Transform& transform, const glm::vec3& punch, float duration,
                            int vibrato, float elasticity) {
    return OnTransform(transform,
                       std::make_shared<PunchTween<LocalPositionAccess>>(
                           LocalPositionAccess{&transform}, punch, duration, vibrato, elasticity),
                       duration);
}

Tween Tweens::PunchAnchored(RectTransform& rect, const glm::vec2& punch, float duration,
                            int vibrato, float elasticity) {
    return OnComponent(
        rect, TweenTarget(rect),
        std::make_shared<PunchTween<AnchoredPointAccess>>(
            AnchoredPointAccess{&rect}, glm::vec3(punch, 0.0f), duration, vibrato, elasticity),
        duration);
}

Tween Tweens::PunchScale(RectTransform& rect, const glm::vec3& punch, float duration, int vibrato,
                         float elasticity) {
    return PunchScale(rect.transform(), punch, duration, vibrato, elasticity);
}

Tween Tweens::Jump(Transform& transform, const glm::vec3& end, float jumpPower, int numJumps,
                   float duration) {
    return OnTransform(transform, std::make_shared<JumpTween>(transform, end, jumpPower, numJumps),
                       duration);
}

Tween Tweens::MoveAnchored(RectTransform& rect, const glm::vec2& end, float duration) {
    return OnComponent(
        rect, TweenTarget(rect),
        std::make_shared<ValueTween<glm::vec2, AnchoredAccess>>(AnchoredAccess{&rect}, end),
        duration);
}

Tween Tweens::Size(RectTransform& rect, const glm::vec2& end, float duration) {
    return OnComponent(rect, TweenTarget(rect),
                       std::make_shared<ValueTween<glm::vec2, SizeAccess>>(SizeAccess{&rect}, end),
                       duration);
}

Tween Tweens::Fade(CanvasGroup& group, float endAlpha, float duration) {
    return OnComponent(
        group, TweenTarget(group),
        std::make_shared<ValueTween<float, GroupAlphaAccess>>(GroupAlphaAccess{&group}, endAlpha),
        duration);
}

Tween Tweens::Fade(Renderer& renderer, float endAlpha, float duration) {
    // Keyed by the material, so Kill or IsTweening must be given the material; the renderer itself
    // does not match. The life bound is still the renderer's, since that is where the material is
    // reached.
    return OnComponent(renderer, TweenTarget(renderer.material),
                       std::make_shared<ValueTween<float, MaterialAlphaAccess>>(
                           MaterialAlphaAccess{&renderer.material}, endAlpha),
                       duration);
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float end,
                 float duration) {
    return Function<float>(std::move(get), std::move(set), end, duration);
}

Tween Tweens::To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end,
                 float duration) {
    return Function<glm::vec2>(std::move(get), std::move(set), end, duration);
}

Tween Tweens::To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end,
                 float duration) {
    return Function<glm::vec3>(std::move(get), std::move(set), end, duration);
}

Tween Tweens::To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 end,
                 float duration) {
    return Function<glm::vec4>(std::move(get), std::move(set), end, duration);
}

TweenSequence Tweens::NewSequence() {
    // Skips Start because a sequence's duration comes from what is put into it. It is running from
    // this moment, and it takes no more entries once it has started, so fill it before the manager
    // next steps it.
    auto core = std::make_shared<TweenSequenceCore>();
    Manager().Add(core);
    return TweenSequence(std::move(core));
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
    // The wait is stored as the duration, not the delay, so reaching the end is what makes the
    // call. Zero or negative seconds call on the first step.
    auto core = std::make_shared<CallTween>(std::move(fn));
    core->realTime = realTime;
    return Start(Manager(), std::move(core), seconds);
}

Tween Tweens::RepeatingCall(float firstDelay, float interval, std::function<void()> fn,
                            bool realTime) {
    // Added directly, since the timing is held in the core itself and the duration stays 0. A
    // negative first delay counts as none.
    auto core = std::make_shared<RepeatTween>(std::max(0.0f, firstDelay), interval, std::move(fn));
    core->realTime = realTime;
    Manager().Add(core);
    return Tween(std::move(core));
}

// This and the functions below see only the current world's tweens. One started on an object of
// another world is not found while that world is not current.
int Tweens::Kill(TweenTarget target, bool complete) {
    return Manager().Kill(target, complete);
}

int Tweens::KillById(std::string_view id, bool complete) {
    return Manager().KillById(id, complete);
}

int Tweens::Rewind(TweenTarget target) {
    return Manager().Rewind(target);
}

int Tweens::Play(TweenTarget target) {
    return Manager().Play(target);
}

bool Tweens::IsTweening(TweenTarget target, bool onlyPlaying) {
    return Manager().IsTweening(target, onlyPlaying);
}

bool Tweens::IsTweeningInHierarchy(const GameObject& root) {
    return Manager().IsTweeningInHierarchy(root);
}

}  // namespace rt
