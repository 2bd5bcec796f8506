#pragma once

#include <cstddef>

namespace rt {

class Object;
class Transform;
class RectTransform;
struct Material;

// What a tween animates, as kill, rewind and IsTweening name it. A rectangle
// transform stands for its object's transform: both are the same placement of
// the same interface object, so tweens on either are found by either.
class TweenTarget {
  public:
    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}                 // NOLINT(google-explicit-constructor)
    TweenTarget(const Transform& t) : key_(&t) {}  // NOLINT(google-explicit-constructor)
    TweenTarget(const Transform* t) : key_(t) {}   // NOLINT(google-explicit-constructor)
    TweenTarget(const RectTransform& r);           // NOLINT(google-explicit-constructor)
    TweenTarget(const RectTransform* r);           // NOLINT(google-explicit-constructor)
    TweenTarget(const Object& o) : key_(&o) {}     // NOLINT(google-explicit-constructor)
    TweenTarget(const Object* o) : key_(o) {}      // NOLINT(google-explicit-constructor)
    TweenTarget(const Material& m) : key_(&m) {}   // NOLINT(google-explicit-constructor)
    TweenTarget(const Material* m) : key_(m) {}    // NOLINT(google-explicit-constructor)

    const void* key() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }
    friend bool operator==(const TweenTarget&, const TweenTarget&) = default;

  private:
    const void* key_ = nullptr;
};

}  // namespace rt
