#pragma once

#include "rules/run_presenter.hpp"

namespace rt {
class World;
}

namespace tilerise {

// The game scene's answer to the run's requests: it passes each to the screen
// manager, the tutorial or analytics, whichever of them is live in the world at
// that moment, and does nothing while that one is missing or switched off.
// It keeps no pointer to them, so screens may come and go between requests.
class ScenePresenter final : public RunPresenter {
  public:
    explicit ScenePresenter(rt::World& world) : world_(&world) {}
    ~ScenePresenter() override;
    ScenePresenter(const ScenePresenter&) = delete;
    ScenePresenter& operator=(const ScenePresenter&) = delete;

    void ShowNewHighestNumber(int number) override;
    void HideTutorialHand() override;
    void ShowLoseScreen() override;
    void RunStarted() override;
    void RunLost() override;
    void TapRefused() override;
    void ShowDailyResult() override;

  private:
    // The reward waits for the board to be ready again: opened at once, its card
    // covered the very merges that earned it.
    void OpenPendingReward();

    rt::World* world_;
    int pendingReward_ = 0;  // the number to announce at the next ready board; 0: none
    bool listening_ = false;
};

}  // namespace tilerise
