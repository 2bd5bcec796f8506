#pragma once

#include <glm/vec3.hpp>

namespace rt {

class BoxCollider;
class GameObject;
class Transform;

// What a ray cast found. An empty record (no collider) means nothing was hit.
// The collider pointer stays valid for the rest of the frame the cast ran in,
// since destruction only completes at the end of a frame; keep a Ref to hold on
// to it longer.
struct RaycastHit {
    BoxCollider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
    glm::vec3 normal{0.0f};

    explicit operator bool() const { return collider != nullptr; }
    // The hit collider's object and transform, or null for an empty record.
    const GameObject* HitObject() const;
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace rt
