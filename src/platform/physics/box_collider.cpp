#include "platform/physics/box_collider.hpp"

#include "platform/core/game_object.hpp"

namespace rt {

bool BoxCollider::IsLive() const {
    const GameObject& go = gameObject();
    return enabled() && !go.IsPrototype() && go.activeInHierarchy();
}

}  // namespace rt
