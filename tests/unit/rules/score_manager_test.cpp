/*
 * Checks the scoring arithmetic, the best scores and the messages that announce them. ScoreManager
 * keeps its state in statics, so the fixture resets it around each test and listens for score
 * changes, storing score, best and daily best in that order. Tests drive the static methods
 * directly and compare both the getters and the announced triples, which shows which calls
 * announce and which stay silent. The daily best test also needs a game manager for its saved
 * record and a fixed clock for the date.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/core/world.hpp"
#include "rules/score_manager.hpp"
#include "unit/gameflow/gameflow_support.hpp"

namespace {

using tilerise::Message;
using tilerise::Messenger;
using tilerise::ScoreManager;

class ScoreManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes before listening begins, so the recorded list starts with the test's own
        // changes.
        ScoreManager::ResetForTests();
        Messenger::AddListener(Message::OnScoreChanged, this, 1, [this](int s, int b, int d) {
            announced.push_back({s, b, d});
        });
    }
    void TearDown() override { ScoreManager::ResetForTests(); }

    gameflow_test::BusRecorder bus;
    std::vector<std::array<int, 3>> announced;
};

TEST_F(ScoreManagerTest, GroupOfKScoresTenKTimesOnePlusKOverThree) {
    struct Case {
        int k;
        float multiplier;
        int points;
    };
    // For k = 7 the combo rises twice, the multiplier becomes 1 + 2 = 3, and the points are 10 * 7
    // * 3 = 210. For k = 5 it rises once, giving 10 * 5 * 2 = 100.
    const Case cases[] = {{3, 2, 60},  {4, 2, 80},  {5, 2, 100}, {6, 3, 180},
                          {7, 3, 210}, {9, 4, 360}, {12, 5, 600}};
    int total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("k = " + std::to_string(c.k));
        // The combo goes up at i = 2, 5, 8 and so on, which is k / 3 times in whole-number
        // division.
        for (int i = 0; i < c.k; ++i)
            if (i % 3 == 2) ScoreManager::ComboUp();
        EXPECT_FLOAT_EQ(ScoreManager::ComboMultiplier(), c.multiplier);
        EXPECT_EQ(ScoreManager::AddPoints(c.k), c.points);
        // Clearing the combo returns the multiplier to 1 but leaves the score alone, so the groups
        // add up to 1590 by the end.
        ScoreManager::ResetCombo();
        EXPECT_FLOAT_EQ(ScoreManager::ComboMultiplier(), 1.0f);
        total += c.points;
        EXPECT_EQ(ScoreManager::Score(), total);
    }
    // One announcement per scored group, each after the bests were raised.
    ASSERT_EQ(announced.size(), std::size(cases));
    EXPECT_EQ(announced.back(), (std::array<int, 3>{total, total, total}));
}

TEST_F(ScoreManagerTest, PointsAreTruncatedSinglePrecisionProducts) {
    EXPECT_EQ(ScoreManager::AddPoints(1), 10);
    EXPECT_EQ(ScoreManager::AddPoints(100), 1000);  // the new-biggest-number bonus
    EXPECT_EQ(ScoreManager::Score(), 1010);

    // 1.33f * 30 is 39.9 in single precision: truncated, not rounded.
    ScoreManager::ComboAdd = 0.33f;
    // One step adds ComboAdd to the base of 1, and the 39 points then take the score from 1010 to
    // 1049.
    ScoreManager::ComboUp();
    EXPECT_EQ(ScoreManager::AddPoints(3), 39);
    EXPECT_EQ(ScoreManager::Score(), 1049);
}

TEST_F(ScoreManagerTest, ResetKeepsTheBestsAndAnnouncesZero) {
    // This is the first announcement and the reset is the second, hence index 1 below.
    ScoreManager::SetScore(700);
    ScoreManager::ResetScore();
    EXPECT_EQ(ScoreManager::Score(), 0);
    EXPECT_EQ(ScoreManager::BestScore(), 700);
    EXPECT_EQ(ScoreManager::DailyBestScore(), 700);
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[1], (std::array<int, 3>{0, 700, 700}));

    // A lower score later leaves both bests alone.
    ScoreManager::SetScore(300);
    EXPECT_EQ(announced.back(), (std::array<int, 3>{300, 700, 700}));

    ScoreManager::ResetBestScore();
    EXPECT_EQ(ScoreManager::BestScore(), 0);
    EXPECT_EQ(announced.size(), 3u);  // silently
    // Re-announcing goes through the setter, which lifts the cleared best again.
    ScoreManager::SendUpdate();
    // Only the all-time best had been cleared, so it climbs from 0 to the current 300 while the
    // daily best stays at 700.
    EXPECT_EQ(announced.back(), (std::array<int, 3>{300, 300, 700}));
}

TEST_F(ScoreManagerTest, LoadScoresAnnouncesOnceThenSetsTheSavedBestSilently) {
    // The score of 500 is applied and announced first, which lifts both bests to 500. The saved
    // 800 is stored afterwards, so listeners are told 500 although BestScore already returns 800
    // when the call ends.
    ScoreManager::LoadScores(500, 800);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], (std::array<int, 3>{500, 500, 500}));
    EXPECT_EQ(ScoreManager::Score(), 500);
    EXPECT_EQ(ScoreManager::BestScore(), 800);
    EXPECT_EQ(ScoreManager::DailyBestScore(), 500);
}

// The daily best belongs to a day of the year; the year is not compared.
TEST_F(ScoreManagerTest, DailyBestFollowsTheDayOfTheYear) {
    gameflow_test::SaveFolder save;
    gameflow_test::FixedClock clock({2024, 3, 1, 9, 30});  // day 61 of a leap year
    rt::World world;
    auto* game = world.Build([&] {
        return world.CreateGameObject("GameManager")->AddComponent<tilerise::GameManager>();
    });

    struct Case {
        const char* what;
        rt::DateTime now;
        int savedDay;
        int expectedDaily;
        int expectedDay;
    };
    // March 1 is day 31 + 29 + 1 = 61 in 2024, and March 2 is day 31 + 28 + 2 = 61 in 2025, so
    // that row keeps the 450. The saved day -1 matches no real day, so a first launch starts from
    // 0.
    const Case cases[] = {
        {"same day, later hour", {2024, 3, 1, 23, 59}, 61, 450, 61},
        {"the next day", {2024, 3, 2, 0, 1}, 61, 0, 62},
        {"same day of the year, a year later", {2025, 3, 2, 8, 0}, 61, 450, 61},
        {"first launch", {2024, 12, 31, 12, 0}, -1, 0, 366},
        {"new year's day", {2025, 1, 1, 0, 0}, 366, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.Set(c.now);
        // The record is rewritten for each case because LoadDailyScore stores the current day in
        // it.
        game->Progress.dayOfYear = c.savedDay;
        game->Progress.dailyBestScore = 450;
        // Cleared so that the emptiness check below covers LoadDailyScore alone.
        announced.clear();
        ScoreManager::LoadDailyScore();
        EXPECT_EQ(ScoreManager::DailyBestScore(), c.expectedDaily);
        EXPECT_EQ(game->Progress.dayOfYear, c.expectedDay);
        EXPECT_EQ(game->Progress.dailyBestScore, 450);  // the record's copy is the manager's
        EXPECT_TRUE(announced.empty());
        // Reset the in-memory best so the next case starts from a known value.
        ScoreManager::ResetForTests();
    }
}

}  // namespace
