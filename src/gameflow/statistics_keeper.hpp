#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "model/game_state.hpp"
#include "model/run_statistics.hpp"
#include "platform/core/component.hpp"

namespace tilerise {

class GameManager;
class GridNode;

// Counts what the player does in the endless run into the record's statistics:
// each run that ends (its score, its biggest tile, the local day), every merge
// ("OnCombo": one a merged group, in a tap's chain or a cascade; clearing small
// numbers away merges nothing), the longest chain of merges one tap set off, and
// the game time spent in play. A daily run, a replay and the tutorial count
// nothing. It only changes the record in memory: the game manager's ordinary
// saves write it. Lives beside the game manager, on its object.
class StatisticsKeeper : public rt::Component {
  public:
    static constexpr std::string_view kClassName = "StatisticsKeeper";

    // The run on the board as it would be counted if it ended now with this
    // score: the board's biggest number and today's local day.
    static model::RunSummary RunAsItStands(int score);

  protected:
    // A relaunch with the lose screen still up ends that run before its board
    // is built again: it is counted here, from the record as it was saved.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

  private:
    // The game manager beside it, when it is one that counts now: an endless
    // run in play.
    GameManager* Counting() const;
    void OnStateChange(GameState next, GameState previous);
    void OnMerge(int groupSize, const glm::vec3& position);
    void OnTap(GridNode* node, int tapsLeft);
    void OnBoardAtRest();

    // The merges of the chain under way: the tap's own and its cascades.
    int chain_ = 0;
    bool hidden_ = false;
};

}  // namespace tilerise
