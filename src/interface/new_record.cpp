#include "interface/new_record.hpp"

#include "gameflow/game_manager.hpp"
#include "platform/core/world.hpp"
#include "rules/score_manager.hpp"

namespace tilerise {

void NewRecord::Awake() {
    const int score = ScoreManager::Score();
    // The first run starts from the tutorial's points, and a best made of
    // those alone is no record of the player's.
    const auto* game = world().FindObjectOfType<GameManager>();
    const int fromTutorial = game != nullptr ? game->ScoreCarriedFromTutorial() : 0;
    if (newRecordHeader != nullptr && score == ScoreManager::BestScore() && score > fromTutorial) {
        newRecordHeader->SetActive(true);
    }
}

}  // namespace tilerise
