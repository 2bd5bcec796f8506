#pragma once

#include <string_view>

#include "foundation/singleton/singleton_behaviour.hpp"
#include "model/game_state.hpp"
#include "platform/core/object.hpp"
#include "platform/core/prefab.hpp"

namespace tilerise {

// The tutorial's pointing hand and the dimming background behind it. Shown when
// created (while the tutorial is not done) and again after the first board;
// merge resolution hides them through the run's presenter (HideHand). Switches
// itself off for good once play starts.
class Tutorial : public SingletonBehaviour<Tutorial> {
  public:
    static constexpr std::string_view kClassName = "Tutorial";

    rt::Prefab handPrefab;
    rt::Prefab tutorialBckg;
    rt::Ref<rt::GameObject> hand;
    rt::Ref<rt::GameObject> background;

    // Adds a hand and a background; does not remove any already shown.
    void ShowHand();
    void HideHand();
    void FadeBackground();
    // "PostGameStateChange": on Gameplay the hand goes and this component switches off.
    void DisableTutorial(GameState newState, GameState previous);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
