#pragma once

#include <string>

#include "model/game_state.hpp"
#include "platform/core/component.hpp"

namespace rt {
class UiText;
}

namespace tilerise {

// The score label of the gameplay screen: the run's score, or with isBest the
// day's best score.
class ScoreText : public rt::Component {
  public:
    bool isBest = false;

    // "PostGameStateChange": redraws from the score keeper when play starts.
    void LoadScore(GameState newState, GameState previous);
    // "OnScoreChanged".
    void UpdateScore(int score, int bestScore, int dailyBestScore);

    // The label text for these values.
    static std::string Format(bool best, int score, int dailyBestScore);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    rt::UiText* label_ = nullptr;
};

}  // namespace tilerise
