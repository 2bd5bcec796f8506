#pragma once

#include "model/game_state.hpp"
#include "platform/core/component.hpp"

namespace rt {
class UiText;
}

namespace tilerise {

// The end-of-run score label: the run's score, or the best score with isBest.
// It is written when a run ends, before the score is reset, so it shows the run
// that just ended.
class ScoreTextLose : public rt::Component {
  public:
    rt::UiText* label = nullptr;  // taken from the same object at creation
    bool isBest = false;

    // "PostGameStateChange".
    void LoadScore(GameState newState, GameState previousState);
    void UpdateScore(int score, int bestScore);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
