#include "platform/physics/raycast_hit.hpp"

#include "platform/physics/box_collider.hpp"

namespace rt {

const GameObject* RaycastHit::HitObject() const {
    return gameObject();
}

GameObject* RaycastHit::gameObject() const {
    return collider != nullptr ? &collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider != nullptr ? &collider->transform() : nullptr;
}

}  // namespace rt
