#include "interface/new_record.hpp"

#include "gameflow/game_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "rules/score_manager.hpp"

namespace tilerise {

void NewRecord::Awake() {
    const int score = ScoreManager::Score();
    // The first run has no earlier best to beat; a screen without a run
    // (shown on its own) goes by the scores alone.
    const auto* game = world().FindObjectOfType<GameManager>();
    const bool firstRun = game != nullptr && game->InFirstRun();
    if (newRecordHeader != nullptr && score == ScoreManager::BestScore() && score > 0 &&
        !firstRun) {
        newRecordHeader->SetActive(true);
    }
}

}  // namespace tilerise
