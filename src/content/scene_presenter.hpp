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

    void ShowNewHighestNumber(int number) override;
    void HideTutorialHand() override;
    void ShowLoseScreen() override;
    void RunStarted() override;
    void RunLost() override;

  private:
    rt::World* world_;
};

}  // namespace tilerise
