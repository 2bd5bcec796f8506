/*
 * Checks the calendar arithmetic behind the daily board, the seed derived from a day number, and
 * the bounded history of finished runs.
 */
#include "model/daily_board.hpp"

#include <gtest/gtest.h>

#include <set>

#include "model/run_statistics.hpp"

namespace {

using tilerise::model::DailySeed;
using tilerise::model::DaysSinceEpoch;

struct DateCase {
    int year, month, day;
    int days;
};

class DaysSinceEpochTest : public testing::TestWithParam<DateCase> {};

TEST_P(DaysSinceEpochTest, CountsWholeDaysFromTheFirstOfJanuary2026) {
    const DateCase& c = GetParam();
    EXPECT_EQ(DaysSinceEpoch(c.year, c.month, c.day), c.days);
}

// The last row is 74 years of 365 days, 18 leap days from 2028 to 2096, and 31 + 28 days up to 1
// March: 27010 + 18 + 59 = 27087. Dates before the start count down from -1.
INSTANTIATE_TEST_SUITE_P(Dates, DaysSinceEpochTest,
                         testing::Values(DateCase{2026, 1, 1, 0}, DateCase{2026, 1, 2, 1},
                                         DateCase{2025, 12, 31, -1},
                                         DateCase{2026, 3, 1, 59},  // 2026 is no leap year
                                         DateCase{2026, 12, 25, 358}, DateCase{2027, 1, 1, 365},
                                         DateCase{2028, 3, 1, 365 + 365 + 60},  // 2028 is
                                         DateCase{2100, 3, 1, 27087}));         // 2100 is not

TEST(DailySeed, NeighbouringDaysShareNoSeed) {
    std::set<std::uint32_t> seeds;
    // The set drops duplicates, so it reaches 4400 entries only if no two days share a seed, days
    // before the start included.
    for (int day = -400; day < 4000; ++day)
        seeds.insert(DailySeed(day));
    EXPECT_EQ(seeds.size(), 4400u);
    // The same day is the same seed wherever it is asked.
    EXPECT_EQ(DailySeed(358), DailySeed(DaysSinceEpoch(2026, 12, 25)));
}

TEST(RunStatistics, KeepsTheLastFiftyRunsAndFindsTheEarliestBest) {
    tilerise::model::RunStatistics stats;
    EXPECT_EQ(tilerise::model::BestRecentIndex(stats), -1);
    // Days 0 to 9 fall out of the fifty kept. Run 3 also scored 500 but is among them, so run 10,
    // now at index 0, is the earliest best.
    for (int i = 0; i < 60; ++i)
        tilerise::model::AddFinishedRun(
            stats, {.score = i % 7 == 3 ? 500 : i, .biggestTile = 5, .day = i});
    EXPECT_EQ(stats.runsPlayed, 60);
    ASSERT_EQ(stats.recent.size(), 50u);
    EXPECT_EQ(stats.recent.front().day, 10);
    EXPECT_EQ(stats.recent.back().day, 59);
    // Runs 10, 17, 24... scored 500: the first of them in what is kept.
    EXPECT_EQ(tilerise::model::BestRecentIndex(stats), 0);
    EXPECT_EQ(stats.recent[0].score, 500);
}

}  // namespace
