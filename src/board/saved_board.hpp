#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/obscured/obscured.hpp"

namespace tilerise {

class GridNode;

// The board of a run as the save file keeps it. It sits with the board because
// the spawner restores a board from it; the player record above holds one.

// One saved tile: the world position of its node and its number.
struct TileData {
    glm::vec3 Position{0.0f};
    rt::ObscuredInt Number;
};

// The board of a run: taps left and its tiles in node order.
struct GameData {
    int TapsLeft = 0;
    std::vector<TileData> Tiles;

    nlohmann::ordered_json ToJson() const;
    // Field by field: a bad TapsLeft reads as 0, a tile whose position or number
    // cannot be read is left out.
    static GameData FromJson(const nlohmann::ordered_json& json);
    // The board as it stands: each node's position and its tile's number, in
    // node order. Every node must hold a tile.
    static GameData OfNodes(const std::vector<GridNode*>& nodes, int tapsLeft);
};

}  // namespace tilerise
