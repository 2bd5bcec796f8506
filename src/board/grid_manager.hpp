#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/singleton/singleton_behaviour.hpp"
#include "platform/core/prefab.hpp"
#include "platform/sequence/sequence.hpp"

namespace rt {
class Transform;
}

namespace tilerise {

class GridNode;

// Builds the board's lattice of nodes, keeps the one list of them that every
// board and rules class works on, settles the board after merges (tiles fall,
// landed tiles cascade, fall again) and reshuffles it. Which tile falls or swaps
// where is the rules' answer (model/fall_rules, model/reshuffle_rules); the
// cascade and the tutorial belong to the layers above and are reached through
// board/settle_steps.
class GridManager : public SingletonBehaviour<GridManager> {
  public:
    static constexpr std::string_view kClassName = "GridManager";

    rt::Prefab gridNodePrefab;
    float innerSlideTime = 0.0f;  // seconds of fall per cell
    glm::vec3 left{0.0f};
    glm::vec3 right{0.0f};
    glm::vec3 up{0.0f};
    glm::vec3 down{0.0f};
    int tutorialCount = 0;
    rt::Transform* GridContainer = nullptr;  // set by the scene
    // One list object for the manager's whole life: the spawner and the tap
    // handler hold references to it, so it is emptied and re-sorted in place,
    // never replaced.
    std::vector<GridNode*> Nodes;

    // The node at position, building (by a depth-first walk left, right, up,
    // down) whatever of the width x height board is reachable from it; null
    // when position is off the board.
    GridNode* GenerateGrid(const glm::vec3& position, int width, int height);
    void CheckNeighbour(GridNode* node, const glm::vec3& position, int width, int height);
    // The first node within 0.7 of newPos in the board plane (z is ignored).
    static GridNode* NodeInPosition(const std::vector<GridNode*>& nodes, const glm::vec3& newPos);
    void ResetGrid();
    // "OnUpdateColliders".
    void UpdateColliders();

    // "OnMergeComplete": its arguments play no part in the slide.
    void SlideTiles(int x, glm::vec3 pos);
    // One slide pass, or one tutorial step.
    rt::Sequence DelayedSlideTiles(int x, glm::vec3 pos);
    // The fall, then the cascade on the landed nodes, then the next pass.
    rt::Sequence WaitTillSlide(std::vector<GridNode*> fallingNodes, float time);

    void Reshuffle();
    rt::Sequence ReshuffleSequence();
    void SwitchTiles(GridNode* gn1, GridNode* gn2);
    void DEV_ReshuffleTest();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool OutsideBoard(const glm::vec3& position, int width, int height) const;
    // Some active tile of the pool stands on no cell: it is still on its way.
    bool TilesStillLanding() const;
};

}  // namespace tilerise
