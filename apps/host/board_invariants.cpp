#include "host/board_invariants.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include <glm/vec3.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_progress.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/text/format.hpp"
#include "rules/score_manager.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise::host {
namespace {

using Json = nlohmann::ordered_json;

// Lattice points are a unit apart; the game itself takes anything closer than
// 0.7 for the same cell.
constexpr float kSameCell = 0.7f;
// A settled tile stands where its tween ended: on the node's point.
constexpr float kOnNode = 0.05f;
constexpr float kAdjacentSlack = 0.01f;

float PlanarDistance(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::string At(const glm::vec3& p) {
    return rt::Format("({:g}, {:g})", p.x, p.y);
}

// One entry per broken rule: the first case in detail, the rest counted.
class Findings {
  public:
    void Add(const char* name, std::string detail) {
        auto [it, fresh] = index_.try_emplace(name, found_.size());
        if (fresh) {
            found_.push_back({name, std::move(detail)});
            counts_.push_back(1);
        } else {
            ++counts_[it->second];
        }
    }
    std::vector<BrokenInvariant> Take() {
        for (size_t i = 0; i < found_.size(); ++i) {
            if (counts_[i] > 1)
                found_[i].detail += rt::Format(" (and {} more like it)", counts_[i] - 1);
        }
        return std::move(found_);
    }

  private:
    std::map<std::string, size_t> index_;
    std::vector<BrokenInvariant> found_;
    std::vector<int> counts_;
};

// Obscured values change their mask at every write: compare what they hide.
Json Unmasked(const Json& value) {
    if (value.is_object()) {
        if (value.size() == 2 && value.contains("key") && value.contains("hidden") &&
            value["key"].is_number_integer() && value["hidden"].is_number_integer()) {
            return value["hidden"].get<int64_t>() ^ value["key"].get<int64_t>();
        }
        Json out = Json::object();
        for (const auto& [k, v] : value.items())
            out[k] = Unmasked(v);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& v : value)
            out.push_back(Unmasked(v));
        return out;
    }
    return value;
}

}  // namespace

std::vector<BrokenInvariant> CheckBoard(const std::vector<GridNode*>& nodes,
                                        const ObjectPooler& pool, bool full) {
    namespace inv = invariant;
    Findings found;

    std::unordered_set<const GridNode*> known;
    for (const GridNode* node : nodes) {
        if (node == nullptr) {
            found.Add(inv::kDistinctCells, "the node list holds an empty entry");
            continue;
        }
        if (!known.insert(node).second)
            found.Add(inv::kDistinctCells,
                      "the node at " + At(node->Position()) + " is listed twice");
    }
    std::vector<const GridNode*> live(known.begin(), known.end());
    std::sort(live.begin(), live.end(), [](const GridNode* a, const GridNode* b) {
        return a->Position().y < b->Position().y ||
               (a->Position().y == b->Position().y && a->Position().x < b->Position().x);
    });
    for (size_t i = 0; i < live.size(); ++i) {
        for (size_t j = i + 1; j < live.size(); ++j) {
            if (PlanarDistance(live[i]->Position(), live[j]->Position()) < kSameCell) {
                found.Add(inv::kDistinctCells, "two nodes share the cell at " +
                                                   At(live[i]->Position()) + " and " +
                                                   At(live[j]->Position()));
            }
        }
    }

    for (const GridNode* node : live) {
        const std::vector<GridNode*>& mine = node->Neighbours;
        for (size_t i = 0; i < mine.size(); ++i) {
            const GridNode* other = mine[i];
            const std::string here = At(node->Position());
            if (known.count(other) == 0) {
                found.Add(inv::kNeighboursSymmetric,
                          "the node at " + here + " lists a neighbour that is not on the board");
                continue;
            }
            if (other == node) {
                found.Add(inv::kNeighboursSymmetric, "the node at " + here + " lists itself");
                continue;
            }
            if (std::find(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(i), other) !=
                mine.begin() + static_cast<std::ptrdiff_t>(i)) {
                found.Add(inv::kNeighboursSymmetric,
                          "the node at " + here + " lists " + At(other->Position()) + " twice");
                continue;
            }
            const auto& theirs = other->Neighbours;
            if (std::find(theirs.begin(), theirs.end(), node) == theirs.end()) {
                found.Add(inv::kNeighboursSymmetric, "the node at " + here + " lists " +
                                                         At(other->Position()) +
                                                         ", which does not list it back");
            }
            if (std::fabs(PlanarDistance(node->Position(), other->Position()) - 1.0f) >
                kAdjacentSlack) {
                found.Add(inv::kNeighboursSymmetric, "the node at " + here + " lists " +
                                                         At(other->Position()) +
                                                         ", which is not next to it");
            }
        }
    }

    // The pool's tiles, and which of them are in use.
    std::unordered_map<const Tile*, bool> active;
    std::vector<const Tile*> order;
    for (const rt::GameObject* obj : pool.pooledObjects) {
        if (obj == nullptr) continue;
        if (const Tile* tile = obj->GetComponent<Tile>()) {
            active[tile] = obj->activeInHierarchy();
            order.push_back(tile);
        }
    }

    std::unordered_map<const Tile*, int> holders;
    for (const GridNode* node : live) {
        const Tile* tile = node->GetTile();
        const std::string here = At(node->Position());
        if (tile == nullptr) {
            if (full) found.Add(inv::kBoardFull, "the cell at " + here + " is empty");
            continue;
        }
        auto it = active.find(tile);
        if (it == active.end()) {
            found.Add(inv::kNodeTileInUse,
                      "the node at " + here + " holds a tile the pool does not own");
            continue;
        }
        if (!it->second) {
            found.Add(inv::kNodeTileInUse, "the node at " + here +
                                               " holds a tile that is back in the pool (number " +
                                               std::to_string(tile->Number) + ")");
            continue;
        }
        ++holders[tile];
        const glm::vec3 where = tile->transform().position();
        if (PlanarDistance(where, node->Position()) > kOnNode) {
            found.Add(inv::kTileOnItsNode, "the tile " + std::to_string(tile->Number) +
                                               " of the node at " + here + " stands at " +
                                               At(where));
        }
    }

    size_t inFlight = 0;
    for (const Tile* tile : order) {
        if (!active[tile]) continue;
        const int held = holders.count(tile) != 0 ? holders[tile] : 0;
        const std::string what = "the active tile " + std::to_string(tile->Number) + " at " +
                                 At(tile->transform().position());
        if (held == 0) {
            ++inFlight;
            found.Add(inv::kTileOnOneNode, what + " is on no node");
        } else if (held > 1) {
            found.Add(inv::kTileOnOneNode, what + " is held by " + std::to_string(held) + " nodes");
        }
    }

    const size_t stock = static_cast<size_t>(std::max(pool.AmountToPool, 0));
    const size_t bound = std::max(stock, live.size() + inFlight);
    if (pool.pooledObjects.size() > bound) {
        found.Add(inv::kPoolBound,
                  rt::Format("the pool holds {} objects for {} cells, {} tiles in flight and a "
                             "stock of {}",
                             pool.pooledObjects.size(), live.size(), inFlight, stock));
    }
    return found.Take();
}

std::optional<BrokenInvariant> CheckSaveRoundTrip(const PlayerProgress& progress) {
    const char* name = invariant::kSaveRoundTrip;
    try {
        const Json written = progress.ToJson();
        // The same text the save file gets.
        const std::string text = Encryptor::EncryptBase64(written.dump());
        const std::string decoded = Encryptor::DecryptBase64(text);
        const Json parsed = Json::parse(decoded, nullptr, /*allow_exceptions=*/false);
        if (!parsed.is_object())
            return BrokenInvariant{name, "the written record does not read back as an object"};
        const Json before = Unmasked(written);
        const Json after = Unmasked(PlayerProgress::FromJson(parsed).ToJson());
        if (before == after) return std::nullopt;
        const Json patch = Json::diff(before, after);
        std::string where = patch.empty() ? "?" : patch[0].value("path", "?");
        const Json::json_pointer pointer(where);
        const std::string was = before.contains(pointer) ? before[pointer].dump() : "nothing";
        const std::string now = after.contains(pointer) ? after[pointer].dump() : "nothing";
        return BrokenInvariant{
            name, "the record reads back with " + where + " = " + now + " instead of " + was};
    } catch (const std::exception& e) {
        return BrokenInvariant{name, std::string("writing the record failed: ") + e.what()};
    }
}

void InvariantChecker::OnBroadcast(std::string_view name, const nlohmann::ordered_json& args) {
    // "OnTapUpdate" (the energy's absolute value) and "OnScoreChanged" (score,
    // best, daily best) carry whole numbers in the trace.
    if (name == "OnTapUpdate" && args.size() == 1 && args[0].is_number_integer()) {
        energy_ = args[0].get<int>();
    } else if (name == "OnScoreChanged" && args.size() == 3 && args[0].is_number_integer()) {
        score_ = args[0].get<int>();
    }
}

std::vector<BrokenInvariant> InvariantChecker::CheckScene() const {
    std::vector<BrokenInvariant> out;
    rt::World& world = rt::World::Current();
    auto* game = world.FindObjectOfType<GameManager>();
    auto* grid = world.FindObjectOfType<GridManager>();
    auto* pool = world.FindObjectOfType<ObjectPooler>();
    if (grid != nullptr && pool != nullptr) {
        const bool inPlay = game != nullptr && (game->GameState() == GameState::Gameplay ||
                                                game->GameState() == GameState::Tutorial);
        out = CheckBoard(grid->Nodes, *pool, inPlay);
    }
    if (auto* taps = world.FindObjectOfType<TapManager>(); taps != nullptr && energy_) {
        if (taps->EnergyLeft() != *energy_) {
            out.push_back({invariant::kEnergyAnnounced,
                           rt::Format("the energy is {} but the last announced was {}",
                                      taps->EnergyLeft(), *energy_)});
        }
    }
    if (score_ && ScoreManager::Score() != *score_) {
        out.push_back(
            {invariant::kScoreAnnounced, rt::Format("the score is {} but the last announced was {}",
                                                    ScoreManager::Score(), *score_)});
    } else if (ScoreManager::BestScore() < ScoreManager::Score()) {
        out.push_back({invariant::kScoreAnnounced,
                       rt::Format("the best score {} is below the score {}",
                                  ScoreManager::BestScore(), ScoreManager::Score())});
    }
    if (game != nullptr) {
        // What gets saved is the record, so it must carry the announced score.
        if (score_ && game->Progress.score != *score_) {
            out.push_back({invariant::kScoreAnnounced,
                           rt::Format("the player record keeps the score {} but the last "
                                      "announced was {}",
                                      static_cast<int>(game->Progress.score), *score_)});
        }
        if (auto broken = CheckSaveRoundTrip(game->Progress)) out.push_back(*broken);
    }
    return out;
}

}  // namespace tilerise::host
