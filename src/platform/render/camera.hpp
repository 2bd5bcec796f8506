#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/component.hpp"
#include "platform/physics/ray.hpp"

namespace rt {

class World;

class Camera;
template <>
struct ComponentKindOf<Camera> {
    static constexpr uint32_t value = kinds::kCamera;
};

// An orthographic camera drawing the whole screen. It looks along its transform's
// forward (+z when unrotated); its right and up span the view. Screen points are
// pixels from the bottom-left corner with z the distance along forward from the
// camera; viewport points are the same in fractions of the screen.
class Camera : public Component {
  public:
    Camera() { AddKinds(kinds::kCamera); }

    float orthographicSize = 5.0f;  // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The first live camera on an object tagged "MainCamera", else the first
    // live camera, else null.
    static Camera* main();
    // The same of a given world.
    static Camera* MainOf(const World& world);

    // From the world's screen; never zero, so the maths below stays finite.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // Starts on the near plane under the screen point and runs along forward. A
    // z given with the point is ignored.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
};

}  // namespace rt
