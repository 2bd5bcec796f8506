#include "services/qz_analytics_manager.hpp"

#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"

namespace tilerise {

void QZAnalyticsManager::OnEnable() {
    Messenger::AddListener(Message::PostGameStateChange, this,
                           &QZAnalyticsManager::OnPostGameStateChange);
}

void QZAnalyticsManager::OnDisable() {
    Messenger::RemoveListener(Message::PostGameStateChange, this,
                              &QZAnalyticsManager::OnPostGameStateChange);
}

void QZAnalyticsManager::OnPostGameStateChange(GameState, GameState) {}

float QZAnalyticsManager::GetLevelScore() const {
    return static_cast<float>(static_cast<int>(GameManager::instance()->Progress.score));
}

}  // namespace tilerise
