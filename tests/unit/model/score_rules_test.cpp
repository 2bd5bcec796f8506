/*
 * Checks the scoring arithmetic against tables of worked cases: a group's size gives combo steps,
 * the steps raise a multiplier, and the multiplier and size give the points. Further tables cover
 * how a new score moves the two bests, and how a day-of-year number decides whether a saved daily
 * best still counts. The tests share no fixture or state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/score_rules.hpp"

namespace {

using namespace tilerise::model;

// The combo steps of a group, taken one addition at a time from the base, and
// the points it then scores.
TEST(ScoreRulesTest, GroupsOfThreeToTwelveScoreWithTheirComboSteps) {
    struct Case {
        int k;
        float comboAdd;
        float multiplier;
        int points;
    };
    const Case cases[] = {
        // ComboAdd 1: 10 k (1 + floor(k / 3)).
        {3, 1.0f, 2.0f, 60},
        {4, 1.0f, 2.0f, 80},
        {5, 1.0f, 2.0f, 100},
        {6, 1.0f, 3.0f, 180},
        {7, 1.0f, 3.0f, 210},
        {8, 1.0f, 3.0f, 240},
        {9, 1.0f, 4.0f, 360},
        {10, 1.0f, 4.0f, 400},
        {11, 1.0f, 4.0f, 440},
        {12, 1.0f, 5.0f, 600},
        {3, 0.5f, 1.5f, 45},
        {4, 0.5f, 1.5f, 60},
        {6, 0.5f, 2.0f, 120},
        {9, 0.5f, 2.5f, 225},
        {12, 0.5f, 3.0f, 360},
        // Single-precision products, truncated: 1.33 x 40 is 53.2, 1.66 x 60 is 99.6.
        {3, 0.33f, 1.33f, 39},
        {4, 0.33f, 1.33f, 53},
        {6, 0.33f, 1.66f, 99},
        {9, 0.33f, 1.99f, 179},
        {12, 0.33f, 2.32f, 278},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("k = " + std::to_string(c.k) + ", add " + std::to_string(c.comboAdd));
        // Steps are added one at a time because ComboUp works on the running multiplier. Nine
        // tiles at 0.5 make three steps, 1.0 to 1.5 to 2.0 to 2.5, and 2.5 x 90 is 225. Points
        // gets this accumulated sum, not the table's value, so rounding in the additions is part
        // of what is tested.
        float multiplier = kComboBase;
        for (int step = ComboSteps(c.k); step > 0; --step)
            multiplier = ComboUp(multiplier, c.comboAdd);
        EXPECT_FLOAT_EQ(multiplier, c.multiplier);
        EXPECT_EQ(Points(multiplier, c.k), c.points);
    }
}

TEST(ScoreRulesTest, ComboStepsComeOnEveryThirdTile) {
    const int expected[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(ComboSteps(k), expected[k]) << "k = " << k;
}

TEST(ScoreRulesTest, PointsAreTruncatedSinglePrecisionProducts) {
    EXPECT_EQ(Points(kComboBase, 1), 10);
    // At ten points a tile and a multiplier of 1, this holds for a bonus count of 100.
    EXPECT_EQ(Points(kComboBase, kNewBiggestBonusCount), 1000);
    EXPECT_EQ(Points(1.0f + 0.33f, 3), 39);  // 39.9, not rounded
    EXPECT_EQ(Points(2.0f, 0), 0);
}

TEST(ScoreRulesTest, BestsRiseWithTheScoreAndNeverFall) {
    struct Case {
        const char* what;
        Scores before;
        int value;
        Scores after;
    };
    // Scores reads current, best, day's best. The bests are compared separately: 300 lifts a day's
    // best of 100 but leaves a best of 900 alone.
    const Case cases[] = {
        {"a first score lifts both", {0, 0, 0}, 60, {60, 60, 60}},
        {"below the best, above the day's", {100, 900, 100}, 300, {300, 900, 300}},
        {"a reset keeps both", {700, 700, 700}, 0, {0, 700, 700}},
        {"lower than both", {0, 700, 700}, 300, {300, 700, 700}},
        {"re-setting the same value", {300, 300, 700}, 300, {300, 300, 700}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithScore(c.before, c.value), c.after) << c.what;
}

TEST(ScoreRulesTest, DayOfYearCountsLeapDaysByTheGregorianRule) {
    struct Case {
        int year, month, day, dayOfYear;
    };
    // 1900 is no leap year and 2000 is, so March 1 is day 31 + 28 + 1 = 60 in one and 61 in the
    // other.
    const Case cases[] = {
        {2024, 1, 1, 1},     {2024, 2, 29, 60},   {2024, 3, 1, 61}, {2023, 3, 1, 60},
        {2024, 12, 31, 366}, {2023, 12, 31, 365}, {1900, 3, 1, 60}, {2000, 3, 1, 61},
        {2025, 2, 28, 59},   {2025, 7, 4, 185},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayOfYear(c.year, c.month, c.day), c.dayOfYear)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(ScoreRulesTest, TheDailyBestHoldsOnItsOwnDayOfTheYear) {
    struct Case {
        const char* what;
        int today, savedDay, savedBest;
        DailyBest daily;
    };
    // No year is stored, so an equal day number keeps the best. The saved -1 can match no real
    // day, which makes a first launch start at 0 with the flag set.
    const Case cases[] = {
        {"the same day (any year)", 61, 61, 450, {450, false}},
        {"the next day", 62, 61, 450, {0, true}},
        {"first launch", 366, -1, 0, {0, true}},
        {"new year's day", 1, 366, 450, {0, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestoreDailyBest(c.today, c.savedDay, c.savedBest), c.daily) << c.what;
}

}  // namespace
