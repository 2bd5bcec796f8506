#include "rules/score_manager.hpp"

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/time/date_time.hpp"

namespace tilerise {

namespace {

// 1 on the first of January; the local calendar, leap days included.
int DayOfYear(const rt::DateTime& now) {
    const rt::DateTime newYear{now.year, 1, 1};
    const rt::DateTime today{now.year, now.month, now.day};
    constexpr int64_t kMsPerDay = 24LL * 60 * 60 * 1000;
    return static_cast<int>((today.TotalMilliseconds() - newYear.TotalMilliseconds()) / kMsPerDay) +
           1;
}

}  // namespace

int ScoreManager::Score() {
    return score;
}

void ScoreManager::SetScore(int value) {
    score = value;
    if (bestScore < value) bestScore = value;
    if (dailyBestScore < value) dailyBestScore = value;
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
    const int base = count * 10;
    const int points = static_cast<int>(comboMultiplier * static_cast<float>(base));
    SetScore(score + points);
    return points;
}

void ScoreManager::ComboUp() {
    comboMultiplier += ComboAdd;
}

void ScoreManager::ResetCombo() {
    comboMultiplier = 1.0f;
}

void ScoreManager::ResetScore() {
    SetScore(0);
}

void ScoreManager::LoadScores(int savedScore, int best) {
    SetScore(savedScore);
    bestScore = best;
}

void ScoreManager::LoadDailyScore() {
    const int today = DayOfYear(rt::LocalClock::Now());
    PlayerProgress& progress = GameManager::instance()->Progress;
    if (today == progress.dayOfYear) {
        dailyBestScore = progress.dailyBestScore;
    } else {
        dailyBestScore = 0;
        progress.dayOfYear = today;
    }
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
    comboMultiplier = 1.0f;
    ComboAdd = 1.0f;
}

}  // namespace tilerise
