#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tilerise {
class GridNode;
class ObjectPooler;
class PlayerProgress;
}  // namespace tilerise

namespace tilerise::host {

// One rule of a settled game that does not hold: its short, stable name (what a
// trace reader greps for) and the first case found, with how many there were.
struct BrokenInvariant {
    std::string name;
    std::string detail;
};

// The names, as they appear in the trace.
namespace invariant {
inline constexpr const char* kDistinctCells = "distinct-cells";
inline constexpr const char* kNeighboursSymmetric = "neighbours-symmetric";
inline constexpr const char* kNodeTileInUse = "node-tile-in-use";
inline constexpr const char* kTileOnOneNode = "tile-on-one-node";
inline constexpr const char* kTileOnItsNode = "tile-at-its-node";
inline constexpr const char* kBoardFull = "board-full";
inline constexpr const char* kPoolBound = "pool-bound";
inline constexpr const char* kEnergyAnnounced = "energy-announced";
inline constexpr const char* kScoreAnnounced = "score-announced";
inline constexpr const char* kSaveRoundTrip = "save-round-trip";
}  // namespace invariant

// The board at rest, read through the nodes and the pool only: cells at distinct
// points, symmetric neighbour links between known nodes, each node's tile an
// active tile of the pool standing on that node, each active tile held by
// exactly one node, and no more pooled objects than the larger of the pool's
// stock and the cells plus the tiles in flight. With `full`, no cell is empty.
// Pointers are only followed once they are known to be live nodes or tiles.
std::vector<BrokenInvariant> CheckBoard(const std::vector<GridNode*>& nodes,
                                        const ObjectPooler& pool, bool full);

// The record written as the save file's text (Base64 of its JSON) and read back
// must give the same values; obscured fields compare by their plain value, as
// their masks change at every write.
std::optional<BrokenInvariant> CheckSaveRoundTrip(const PlayerProgress& progress);

// Checks a whole settled scene: the board, the energy and the score against what
// the bus last announced, and the player record's round trip. Whatever the
// scene lacks (no board on the consent screen) is not checked.
class InvariantChecker {
  public:
    // Every broadcast, as the trace hook sees it: the checker keeps the last
    // announced energy ("OnTapUpdate") and score ("OnScoreChanged").
    void OnBroadcast(std::string_view name, const nlohmann::ordered_json& args);
    std::vector<BrokenInvariant> CheckScene() const;

    std::optional<int> AnnouncedEnergy() const { return energy_; }
    std::optional<int> AnnouncedScore() const { return score_; }

  private:
    std::optional<int> energy_;
    std::optional<int> score_;
};

}  // namespace tilerise::host
