#pragma once

#include <glm/vec3.hpp>

#include "platform/core/component.hpp"

namespace rt {

class BoxCollider;
template <>
struct ComponentKindOf<BoxCollider> {
    static constexpr uint32_t value = kinds::kBoxCollider;
};

// A box-shaped collision volume in its object's local space, oriented, scaled and
// placed by the object's transform. Only rays hit it (there is no simulation).
// It takes part while the component is enabled and its object is active in the
// hierarchy.
class BoxCollider : public Component {
  public:
    BoxCollider() { AddKinds(kinds::kBoxCollider); }

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    // Enabled and on an active object: the ray cast considers it.
    bool IsLive() const;
};

}  // namespace rt
