/*
 * Holds the score, both bests and the combo multiplier as state shared by the whole program. Score
 * changes that listeners must hear of go through SetScore, which has model::WithScore work out all
 * three numbers and then broadcasts them. LoadRunScores, LoadDailyScore and ResetBestScore write
 * silently, so SendUpdate is what announces their values. The combo must be raised before
 * AddPoints and reset after it, as MergeManager::UpdateScore does.
 */
#include "rules/score_manager.hpp"

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "model/score_rules.hpp"
#include "platform/time/date_time.hpp"
#include "rules/run_owner_link.hpp"

namespace tilerise {

int ScoreManager::Score() {
    return score;
}

void ScoreManager::SetScore(int value) {
    const model::Scores next = model::WithScore({score, bestScore, dailyBestScore}, value);
    score = next.score;
    bestScore = next.best;
    dailyBestScore = next.dailyBest;
    // Sent even when nothing changed, which SendUpdate relies on.
    Messenger::Broadcast(Message::OnScoreChanged, score, bestScore, dailyBestScore);
}

int ScoreManager::BestScore() {
    return bestScore;
}
int ScoreManager::DailyBestScore() {
    return dailyBestScore;
}
float ScoreManager::ComboMultiplier() {
    return comboMultiplier;
}

int ScoreManager::AddPoints(int count) {
    const int points = model::Points(comboMultiplier, count);
    SetScore(score + points);
    return points;
}

void ScoreManager::ComboUp() {
    comboMultiplier = model::ComboUp(comboMultiplier, ComboAdd);
}

void ScoreManager::ComboUpForGroup(int groupSize) {
    for (int step = model::ComboSteps(groupSize); step > 0; --step)
        ComboUp();
}

void ScoreManager::ResetCombo() {
    comboMultiplier = model::kComboBase;
}

void ScoreManager::ResetScore() {
    SetScore(0);
}

void ScoreManager::LoadScores(int savedScore, int best) {
    SetScore(savedScore);
    // Comes after SetScore so that the best passed in replaces whatever WithScore made of
    // bestScore.
    bestScore = best;
}

void ScoreManager::LoadRunScores(int savedScore, int best, int dailyBest) {
    score = savedScore;
    bestScore = best;
    dailyBestScore = dailyBest;
}

void ScoreManager::LoadDailyScore() {
    const rt::DateTime now = rt::LocalClock::Now();
    const int today = model::DayOfYear(now.year, now.month, now.day);
    model::RunOwner& owner = RunOwnerLink::Current();
    const model::DailyBest daily =
        model::RestoreDailyBest(today, owner.SavedDayOfYear(), owner.SavedDailyBest());
    dailyBestScore = daily.dailyBest;
    // The stored day is touched only when RestoreDailyBest reports a new one.
    if (daily.newDay) owner.SetSavedDayOfYear(today);
}

void ScoreManager::ResetBestScore() {
    bestScore = 0;
}

void ScoreManager::SendUpdate() {
    SetScore(score);
}

void ScoreManager::ResetForTests() {
    score = 0;
    bestScore = 0;
    dailyBestScore = 0;
    comboMultiplier = model::kComboBase;
    ComboAdd = 1.0f;
}

}  // namespace tilerise
