#include "interface/new_record.hpp"

#include "rules/score_manager.hpp"

namespace tilerise {

void NewRecord::Awake() {
    const int score = ScoreManager::Score();
    if (newRecordHeader != nullptr && score == ScoreManager::BestScore() && score > 0) {
        newRecordHeader->SetActive(true);
    }
}

}  // namespace tilerise
