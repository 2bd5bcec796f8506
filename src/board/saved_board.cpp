#include "board/saved_board.hpp"

#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "platform/storage/lenient_json.hpp"

namespace tilerise {

namespace {

using Json = nlohmann::ordered_json;
using rt::lenient_json::ReadFloat;
using rt::lenient_json::ReadInt;
using rt::lenient_json::TryReadObscured;

Json WriteTile(const TileData& tile) {
    Json position = Json::object();
    position["x"] = tile.Position.x;
    position["y"] = tile.Position.y;
    position["z"] = tile.Position.z;
    Json json = Json::object();
    json["Position"] = std::move(position);
    json["Number"] = tile.Number;
    return json;
}

// A tile is only worth restoring whole: a position we cannot read would put its
// number on the wrong cell.
bool ReadTile(const Json& json, TileData& out) {
    if (!json.is_object()) return false;
    const auto position = json.find("Position");
    if (position == json.end() || !position->is_object()) return false;
    glm::vec3 p{0.0f};
    if (!ReadFloat(*position, "x", p.x) || !ReadFloat(*position, "y", p.y) ||
        !ReadFloat(*position, "z", p.z))
        return false;
    const auto number = json.find("Number");
    if (number == json.end() || !TryReadObscured(*number, out.Number)) return false;
    // Tiles show 1 and up; anything else could only come from a damaged file.
    if (out.Number < 1) return false;
    out.Position = p;
    return true;
}

}  // namespace

Json GameData::ToJson() const {
    Json tiles = Json::array();
    for (const TileData& tile : Tiles)
        tiles.push_back(WriteTile(tile));
    Json json = Json::object();
    json["TapsLeft"] = TapsLeft;
    json["Tiles"] = std::move(tiles);
    return json;
}

GameData GameData::FromJson(const Json& json) {
    GameData data;
    if (!json.is_object()) return data;
    ReadInt(json, "TapsLeft", data.TapsLeft);
    const auto tiles = json.find("Tiles");
    if (tiles != json.end() && tiles->is_array()) {
        for (const Json& entry : *tiles) {
            TileData tile;
            if (ReadTile(entry, tile)) data.Tiles.push_back(tile);
        }
    }
    return data;
}

GameData GameData::OfNodes(const std::vector<GridNode*>& nodes, int tapsLeft) {
    GameData data;
    data.TapsLeft = tapsLeft;
    data.Tiles.reserve(nodes.size());
    for (const GridNode* node : nodes) {
        TileData tile;
        tile.Position = node->Position();
        tile.Number = node->GetTile()->Number;
        data.Tiles.push_back(tile);
    }
    return data;
}

}  // namespace tilerise
