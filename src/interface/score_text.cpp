#include "interface/score_text.hpp"

#include "foundation/messaging/messenger.hpp"
#include "platform/text/format.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/score_manager.hpp"

namespace tilerise {

std::string ScoreText::Format(bool best, int score, int dailyBestScore) {
    return best ? rt::Format(": {0}", dailyBestScore) : rt::Format("{0}", score);
}

void ScoreText::Awake() {
    label_ = GetComponent<rt::UiText>();
}

void ScoreText::OnEnable() {
    Messenger::AddListener(Message::PostGameStateChange, this, &ScoreText::LoadScore);
    Messenger::AddListener(Message::OnScoreChanged, this, &ScoreText::UpdateScore);
}

void ScoreText::OnDisable() {
    Messenger::RemoveListener(Message::PostGameStateChange, this, &ScoreText::LoadScore);
    Messenger::RemoveListener(Message::OnScoreChanged, this, &ScoreText::UpdateScore);
}

void ScoreText::LoadScore(GameState newState, GameState /*previous*/) {
    if (newState != GameState::Gameplay) return;
    UpdateScore(ScoreManager::Score(), ScoreManager::BestScore(), ScoreManager::DailyBestScore());
}

void ScoreText::UpdateScore(int score, int /*bestScore*/, int dailyBestScore) {
    if (label_ == nullptr) return;
    label_->SetText(Format(isBest, score, dailyBestScore));
}

}  // namespace tilerise
