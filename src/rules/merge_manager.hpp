#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "board/settle_steps.hpp"
#include "foundation/singleton/singleton_behaviour.hpp"
#include "model/rule_params.hpp"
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

// Plays merges: the rules' answers (which group, which tile flies where, what
// cascades) come from the board value in model/merge_rules; this is how they
// look, sound and announce themselves. Two entry points: the tap chain
// ("OnGridUpdate": raise the tapped tile, merge its group into it, raise it again
// while it keeps matching, end with "OnMergeComplete") and the cascade run by
// the settling loop after tiles have fallen (AfterFallMerge).
class MergeManager : public SingletonBehaviour<MergeManager>, public CascadeStep {
  public:
    static constexpr std::string_view kClassName = "MergeManager";
    // The settling loop finds it by this.
    using FoundAs = rt::FoundAs<CascadeStep>;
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
    // One landed node's share of a cascade, on its own: finds node's group into
    // `groupOut`, tells whether it merges and starts its flight when it does.
    // Returns the whole group found. AfterFallMerge asks the rules for a whole
    // wave at once instead, so that every group of a wave is found on one board.
    std::vector<GridNode*> MergeTiles(GridNode* node, GroupMap& groupOut, bool& toMerge);
    // `group` becomes node's group, breadth first over equal numbers from node at
    // distance 0; true when it holds more than numberToMerge nodes.
    bool BFS(GridNode* node, GroupMap& group) const;
    static GroupLayers GetTilesOrder(const GroupMap& group);

    // One merge of the tap chain, ending in the chained step.
    rt::Sequence MoveTiles(GroupLayers layers, int newTapsLeft, GroupMap group);
    // One merge of the cascade; raising and scoring are left to AfterFallMerge.
    // When given, launching is counted down once the group's last tiles have
    // left their cells.
    rt::Sequence MoveTiles(GroupLayers layers, GroupMap group,
                           std::shared_ptr<int> launching = nullptr);
    // Merges what the landed tiles touch, wave after wave, until nothing merges.
    rt::Sequence AfterFallMerge(std::vector<GridNode*> fallingNodes) override;

    // Combo steps for the group size, "OnCombo", the points, combo back to 1.
    void UpdateScore(glm::vec3 position, int mergeCount);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    model::RuleParams Params() const;
    // Every group node's tile flies to the neighbour the rules pick for it, one
    // layer at a time from the outside in.
    rt::Sequence FlyLayers(GroupLayers layers, GroupMap group,
                           std::shared_ptr<int> launching = nullptr);
};

}  // namespace tilerise
