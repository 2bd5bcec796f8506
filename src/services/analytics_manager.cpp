#include "services/analytics_manager.hpp"

#include <string>

#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/services/services.hpp"

namespace tilerise {
namespace {

std::string LevelName() {
    return std::to_string(static_cast<int>(GameManager::instance()->Progress.Level));
}

}  // namespace

void AnalyticsManager::OnEnable() {
    Messenger::AddListener(Message::OnNewBiggestNumber, this, &AnalyticsManager::TileUnlocked);
}

void AnalyticsManager::Start() {
    rt::Services::Analytics().Initialize();
}

void AnalyticsManager::OnDisable() {
    Messenger::RemoveListener(Message::OnNewBiggestNumber, this, &AnalyticsManager::TileUnlocked);
}

void AnalyticsManager::LevelStartEvent() {
    rt::Services::Analytics().Progression(rt::ProgressionStatus::Start, LevelName());
}

void AnalyticsManager::LevelFailEvent() {
    rt::Services::Analytics().Progression(rt::ProgressionStatus::Fail, LevelName());
}

void AnalyticsManager::LevelCompleteEvent() {
    rt::Services::Analytics().Progression(rt::ProgressionStatus::Complete, LevelName());
}

void AnalyticsManager::TileUnlocked(int tileValue, bool newHighest) {
    if (!newHighest) return;
    const PlayerProgress& progress = GameManager::instance()->Progress;
    if (progress.TileNumberRecord >= tileValue) return;
    if (!progress.tutorialDone) return;
    rt::Services::Analytics().Design(kTileUnlocked, tileValue);
}

}  // namespace tilerise
