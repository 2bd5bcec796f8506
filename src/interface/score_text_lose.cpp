#include "interface/score_text_lose.hpp"

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "foundation/texts/texts.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/score_manager.hpp"

namespace tilerise {

void ScoreTextLose::Awake() {
    label = GetComponent<rt::UiText>();
}

void ScoreTextLose::OnEnable() {
    Messenger::AddListener(Message::PostGameStateChange, this, &ScoreTextLose::LoadScore);
}

void ScoreTextLose::OnDisable() {
    Messenger::RemoveListener(Message::PostGameStateChange, this, &ScoreTextLose::LoadScore);
}

void ScoreTextLose::LoadScore(GameState newState, GameState /*previousState*/) {
    if (newState == GameState::GameOverWin || newState == GameState::GameOverLose)
        UpdateScore(ScoreManager::Score(), ScoreManager::BestScore());
}

void ScoreTextLose::UpdateScore(int score, int bestScore) {
    if (label == nullptr) return;
    if (isBest) {
        SetKeyedTextWith(label, "lose.best_score", bestScore);
    } else {
        SetKeyedTextWith(label, "lose.your_score", score);
    }
}

}  // namespace tilerise
