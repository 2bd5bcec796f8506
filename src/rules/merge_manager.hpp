#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/singleton/singleton_behaviour.hpp"
#include "platform/sequence/sequence.hpp"
#include "platform/tween/animation_curve.hpp"
#include "rules/run_presenter.hpp"

namespace tilerise {

class GameplayConfiguration;
class GridNode;

// A connected group of equal numbers: each node with its distance (steps inside
// the group) from the origin. Kept in insertion order, which is the breadth-first
// visiting order; the origin is always first, at distance 0.
using GroupMap = std::vector<std::pair<GridNode*, int>>;
// Nodes of a group by distance, farthest first; the last layer is the origin.
using GroupLayers = std::vector<std::vector<GridNode*>>;

// Decides which tiles merge and flies them together. Two entry points: the tap
// chain ("OnGridUpdate": raise the tapped tile, merge its group into it, raise it
// again while it keeps matching, end with "OnMergeComplete") and the cascade run
// by the settling loop after tiles have fallen (AfterFallMerge).
class MergeManager : public SingletonBehaviour<MergeManager> {
  public:
    static constexpr std::string_view kClassName = "MergeManager";
    using GroupMap = tilerise::GroupMap;
    using GroupLayers = tilerise::GroupLayers;

    const GameplayConfiguration* gameplayConfig = nullptr;
    // A group merges when it holds more than this many nodes, the origin included.
    int numberToMerge = 0;
    float mergeTime = 0.0f;  // seconds per layer of a flight
    rt::AnimationCurve mergeSpeedCurve;
    GridNode* originNode = nullptr;  // the tapped node while a tap chain runs
    int mergeIter = 0;               // merges so far in the current tap chain
    GroupMap nodesToMerge;           // the latest tap-chain group
    // Handed in with the scene: a chain's first merge hides the tutorial's hand.
    std::shared_ptr<RunPresenter> presenter;

    // The tap chain's step; the listener of "OnGridUpdate".
    void MergeTiles(GridNode* node, int tapsLeft);
    // The cascade's step: finds node's group into `groupOut`, tells whether it
    // merges and starts its flight when it does. Returns the whole group found.
    std::vector<GridNode*> MergeTiles(GridNode* node, GroupMap& groupOut, bool& toMerge);
    // Grows `group` (holding node at distance 0) breadth first over equal
    // numbers; true when it ends with more than numberToMerge nodes.
    bool BFS(GridNode* node, GroupMap& group) const;
    static GroupLayers GetTilesOrder(const GroupMap& group);

    // One merge of the tap chain, ending in the chained step.
    rt::Sequence MoveTiles(GroupLayers layers, int newTapsLeft, GroupMap group);
    // One merge of the cascade; raising and scoring are left to AfterFallMerge.
    rt::Sequence MoveTiles(GroupLayers layers, GroupMap group);
    // Merges what the landed tiles touch, wave after wave, until nothing merges.
    rt::Sequence AfterFallMerge(std::vector<GridNode*> fallingNodes);

    // Combo steps for the group size, "OnCombo", the points, combo back to 1.
    void UpdateScore(glm::vec3 position, int mergeCount);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Every group node's tile flies to its nearest matching neighbour, one layer
    // at a time from the outside in.
    rt::Sequence FlyLayers(GroupLayers layers, GroupMap group);
};

}  // namespace tilerise
