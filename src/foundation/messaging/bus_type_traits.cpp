#include "foundation/messaging/bus_type_traits.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/game_object.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace tilerise {

void BusTypeTraits<int>::ToJson(const int& value, nlohmann::ordered_json& out) {
    out = value;
}

void BusTypeTraits<bool>::ToJson(const bool& value, nlohmann::ordered_json& out) {
    out = value;
}

void BusTypeTraits<float>::ToJson(const float& value, nlohmann::ordered_json& out) {
    out = value;
}

void BusTypeTraits<glm::vec3>::ToJson(const glm::vec3& value, nlohmann::ordered_json& out) {
    out = nlohmann::ordered_json::array({value.x, value.y, value.z});
}

void BusTypeTraits<rt::RaycastHit>::ToJson(const rt::RaycastHit& value,
                                           nlohmann::ordered_json& out) {
    const rt::GameObject* hit = value.gameObject();
    out = nlohmann::ordered_json::object();
    if (hit != nullptr) {
        out["hit"] = hit->name();
    } else {
        out["hit"] = nullptr;
    }
}

}  // namespace tilerise
