#include "foundation/messaging/bus_type_traits.hpp"

#include <nlohmann/json.hpp>

namespace tilerise {

void BusTypeTraits<int>::ToJson(const int& value, nlohmann::json& out) {
    out = value;
}

void BusTypeTraits<bool>::ToJson(const bool& value, nlohmann::json& out) {
    out = value;
}

void BusTypeTraits<float>::ToJson(const float& value, nlohmann::json& out) {
    out = value;
}

void BusTypeTraits<glm::vec3>::ToJson(const glm::vec3& value, nlohmann::json& out) {
    out = nlohmann::json::array({value.x, value.y, value.z});
}

}  // namespace tilerise
