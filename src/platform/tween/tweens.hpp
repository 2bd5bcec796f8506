#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/tween/tween.hpp"
#include "platform/tween/tween_target.hpp"

namespace rt {

class CanvasGroup;
class GameObject;
class RectTransform;
class Renderer;
class Transform;
class TweenManager;

// Starting tweens and delayed calls, and asking after them, the way game code
// writes it. Tweens on an object run in that object's world; the rest in the
// current world.
//
// Every tween eases OutQuad unless told, runs on game time unless told, and
// reads its start value on its first frame (after its delay), not here. On the
// frame it reaches its end it shows the end value, runs its completion step and
// is gone. When what it animates is destroyed it ends without its completion
// step.
class Tweens {
  public:
    // --- transforms ----------------------------------------------------------
    // World position.
    static Tween Move(Transform& transform, const glm::vec3& end, float duration);
    // The rectangle's pivot in screen pixels (its position()); z is ignored.
    static Tween Move(RectTransform& rect, const glm::vec3& end, float duration);
    static Tween MoveLocal(Transform& transform, const glm::vec3& end, float duration);
    // Local scale.
    static Tween Scale(Transform& transform, const glm::vec3& end, float duration);
    static Tween Scale(Transform& transform, float end, float duration);
    static Tween Scale(RectTransform& rect, const glm::vec3& end, float duration);
    // Local Euler angles in degrees, each axis the short way round (a change of
    // more than 180 degrees goes the other way).
    static Tween RotateLocal(Transform& transform, const glm::vec3& endDegrees, float duration);

    // Shakes the local scale about its start: punch first, then back and forth
    // with shrinking, lengthening swings, ending where it began. Vibrato sets the
    // swings per second, elasticity (0..1) how far each swings back past the
    // start. The ease shapes each swing.
    static Tween PunchScale(Transform& transform, const glm::vec3& punch, float duration,
                            int vibrato = 10, float elasticity = 1.0f);
    static Tween PunchScale(RectTransform& rect, const glm::vec3& punch, float duration,
                            int vibrato = 10, float elasticity = 1.0f);
    // The same swings on the local position: a shake that ends where it began.
    static Tween PunchPosition(Transform& transform, const glm::vec3& punch, float duration,
                               int vibrato = 10, float elasticity = 1.0f);
    // And on an interface object's anchored position.
    static Tween PunchAnchored(RectTransform& rect, const glm::vec2& punch, float duration,
                               int vibrato = 10, float elasticity = 1.0f);

    // World position in hops: x and z glide to the end while y rises by jumpPower
    // and falls back numJumps times on its way to end.y. The ease warps the whole
    // flight.
    static Tween Jump(Transform& transform, const glm::vec3& end, float jumpPower, int numJumps,
                      float duration);

    // --- interface -----------------------------------------------------------
    static Tween MoveAnchored(RectTransform& rect, const glm::vec2& end, float duration);
    // The rectangle's sizeDelta.
    static Tween Size(RectTransform& rect, const glm::vec2& end, float duration);
    static Tween Fade(CanvasGroup& group, float endAlpha, float duration);
    // The alpha of the renderer's material colour; found by that material.
    static Tween Fade(Renderer& renderer, float endAlpha, float duration);

    // --- anything ------------------------------------------------------------
    // Any value with a getter and a setter; no target unless one is set.
    static Tween To(std::function<float()> get, std::function<void(float)> set, float end,
                    float duration);
    static Tween To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
                    glm::vec2 end, float duration);
    static Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                    glm::vec3 end, float duration);
    static Tween To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                    glm::vec4 end, float duration);

    static TweenSequence NewSequence();

    // --- calls ---------------------------------------------------------------
    // Runs fn once, seconds from now on the named clock (true: real time). The
    // seconds count from this frame's tween phase, so a call made before it in
    // the frame has this frame's time counted.
    static Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime);
    // Runs fn first after firstDelay seconds, then every interval seconds, until
    // killed (or its owner goes). At most once a frame.
    static Tween RepeatingCall(float firstDelay, float interval, std::function<void()> fn,
                               bool realTime);

    // --- by target -----------------------------------------------------------
    static int Kill(TweenTarget target, bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static int Rewind(TweenTarget target);
    static int Play(TweenTarget target);
    static bool IsTweening(TweenTarget target, bool onlyPlaying = false);
    static bool IsTweeningInHierarchy(const GameObject& root);

    static TweenManager& Manager();
};

}  // namespace rt
