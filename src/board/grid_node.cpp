#include "board/grid_node.hpp"

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "board/tile.hpp"
#include "foundation/messaging/bus_type_traits.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/text/format.hpp"

namespace tilerise {

void GridNode::Awake() {
    if (boxCollider == nullptr) boxCollider = GetComponent<rt::BoxCollider>();
    SetPosition(transform().position());
    tile = nullptr;
}

void GridNode::SetPosition(const glm::vec3& value) {
    position = value;
    transform().SetPosition(value);
}

void GridNode::SetupCollider() {
    if (tile == nullptr) {
        boxCollider->size = glm::vec3(1.0f, 1.0f, 0.05f);
        boxCollider->center = glm::vec3(0.0f);
        return;
    }
    const float depth = Tile::BlockDepth(tile->Number);
    boxCollider->size = glm::vec3(1.0f, 1.0f, depth);
    boxCollider->center = glm::vec3(0.0f, 0.0f, -depth / 2.0f);
}

namespace {
// The float's shortest text read back as a double, so -0.5f traces as -0.5 and
// 0.1f as 0.1 rather than 0.10000000149011612.
double Shortest(float value) {
    const std::string text = rt::Format("{}", value);
    return std::strtod(text.c_str(), nullptr);
}
}  // namespace

void BusTypeTraits<GridNode*>::ToJson(GridNode* const& value, nlohmann::ordered_json& out) {
    out = nlohmann::ordered_json::object();
    if (value == nullptr) {
        out["node"] = nullptr;
        return;
    }
    const glm::vec3& p = value->Position();
    out["node"] = nlohmann::ordered_json::array({Shortest(p.x), Shortest(p.y)});
}

}  // namespace tilerise
