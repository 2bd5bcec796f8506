/*
 * Tests how the numbers of new tiles are drawn and which old ones are cleared. The biggest number
 * on the board sets a half-open range of levels, a level is drawn from it, and the lowest level
 * may be redrawn with a chance equal to its share of the active tiles. Levels count from 0 and a
 * tile shows its level plus one, so ranges and board numbers differ by one throughout. Two random
 * sources serve the tests: one forwards to the seeded process generator so draws can be counted,
 * the other plays back a script and records each call.
 */
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/board.hpp"
#include "model/random_source.hpp"
#include "model/spawn_rules.hpp"
#include "platform/random/random.hpp"

namespace {

using namespace tilerise::model;

// The process's generator, so the draws can be counted by its own counter.
class ProcessRandom final : public RandomSource {
  public:
    int Range(int min, int max) override { return rt::Random::Range(min, max); }
    float Value() override { return rt::Random::Value(); }
};

// Hands out scripted values and writes down every call, in order.
class ScriptedRandom final : public RandomSource {
  public:
    ScriptedRandom(std::deque<int> ints, std::deque<float> floats)
        : ints_(std::move(ints)), floats_(std::move(floats)) {}

    int Range(int min, int max) override {
        calls.push_back("Range(" + std::to_string(min) + "," + std::to_string(max) + ")");
        // Running dry fails the test but still returns a value inside the range, so the code under
        // test can finish and the recorded calls can be compared.
        if (ints_.empty()) {
            ADD_FAILURE() << "an int was drawn beyond the script";
            return min;
        }
        const int value = ints_.front();
        ints_.pop_front();
        // An empty range has no value that could pass both checks, so they apply only when there
        // is something to draw from.
        if (min < max) {
            EXPECT_GE(value, min) << "scripted int outside the range drawn from";
            EXPECT_LT(value, max) << "scripted int outside the range drawn from";
        }
        return value;
    }
    float Value() override {
        calls.push_back("Value");
        // A 1 is not below a redraw chance of up to 1, so a redraw loop that has outrun its script
        // stops here instead of going on forever.
        if (floats_.empty()) {
            ADD_FAILURE() << "a float was drawn beyond the script";
            return 1.0f;
        }
        const float value = floats_.front();
        floats_.pop_front();
        return value;
    }

    // True when the whole script was used.
    bool Spent() const { return ints_.empty() && floats_.empty(); }

    // Ints and floats share one list, so a test sees their relative order too. The tables compare
    // this text exactly, with no space after the comma.
    std::vector<std::string> calls;

  private:
    std::deque<int> ints_;
    std::deque<float> floats_;
};

TEST(SpawnDrawTest, RangeFollowsTheBiggestNumber) {
    struct Case {
        int biggest, subtractor, lower, upper;
    };
    // These rows fit upper = max(3, M - subtractor) and lower = (upper - 3) / 2, rounded down. For
    // M = 9 and subtractor 2 that is 7 and 2; for M = 40 and subtractor 1 it is 39 and 18. Small
    // or negative M falls back to 0 and 3.
    const Case cases[] = {
        {3, 2, 0, 3},   {5, 2, 0, 3},  {6, 2, 0, 4},  {7, 2, 1, 5},    {9, 2, 2, 7},
        {12, 2, 3, 10}, {3, 0, 0, 3},  {0, 2, 0, 3},  {10, 0, 3, 10},  {11, 0, 4, 11},
        {8, 4, 0, 4},   {13, 4, 3, 9}, {-5, 2, 0, 3}, {40, 1, 18, 39},
    };
    for (const Case& c : cases) {
        const SpawnRange range = SpawnRange::For(c.biggest, c.subtractor);
        EXPECT_EQ(range.lower, c.lower) << "M = " << c.biggest << ", subtractor " << c.subtractor;
        EXPECT_EQ(range.upper, c.upper) << "M = " << c.biggest << ", subtractor " << c.subtractor;
        EXPECT_GE(range.upper - range.lower, 3);
    }
}

TEST(SpawnDrawTest, EliminationThresholdStartsAtSeven) {
    // Subtractor 2: nothing goes while M <= 6, the 1s at 7, the 2s too from 9.
    const int expected[] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3};
    // The threshold equals the lower end of the spawn range for the same M. At M = 9 the range
    // starts at level 2, shown as 3, so the 1s and 2s being cleared can no longer be drawn.
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(EliminationThreshold(m, 2), expected[m]) << "M = " << m;
}

TEST(SpawnDrawTest, WithoutRedrawChanceTheLowestCostsOneFloat) {
    // The fixed seed makes the sequence repeatable, so the check at the end that all five levels
    // turned up gives the same answer on every run.
    rt::Random::InitState(7);
    ProcessRandom random;
    const SpawnRange range{2, 7};
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const auto before = rt::Random::DrawCount();
        const int v = DrawSpawnValue(range, 0.0f, random);
        const auto draws = rt::Random::DrawCount() - before;
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 7);
        // One int; when it is the lowest, one float that never asks for a redraw.
        EXPECT_EQ(draws, v == 2 ? 2u : 1u);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5, 6}));
}

TEST(SpawnDrawTest, CertainRedrawNeverKeepsTheLowest) {
    rt::Random::InitState(11);
    ProcessRandom random;
    // A chance of 2 lies above any float drawn, so the lowest level is always redrawn. A chance of
    // 1 would not do, since a float of exactly 1 keeps the level.
    const SpawnRange range{0, 3};
    int redraws = 0;
    for (int i = 0; i < 300; ++i) {
        const auto before = rt::Random::DrawCount();
        const int v = DrawSpawnValue(range, 2.0f, random);
        const auto draws = rt::Random::DrawCount() - before;
        EXPECT_NE(v, 0);
        // Each redraw is one float and one more int.
        ASSERT_EQ(draws % 2, 1u);
        // The count is one int plus two draws per redraw, so integer halving gives the redraws: 5
        // draws mean 2.
        redraws += static_cast<int>(draws / 2);
    }
    EXPECT_GT(redraws, 50);  // about a third of the first draws hit 0
}

TEST(SpawnDrawTest, TheLowestIsRedrawnOnlyWhileTheFloatComesOutBelowTheChance) {
    struct Case {
        const char* what;
        SpawnRange range;
        float chance;
        std::deque<int> ints;
        std::deque<float> floats;
        int value;
        std::vector<std::string> calls;
    };
    // The comparison is strict: a float equal to the chance keeps the lowest level. Only the
    // lowest costs a float, and a redraw that lands on it again is tested again. In the third row
    // 0.1 and 0.3 are both below 0.5, and the final 2 ends the loop without a float.
    const Case cases[] = {
        {"not the lowest: one int", {0, 3}, 0.9f, {1}, {}, 1, {"Range(0,3)"}},
        {"the lowest, float at the chance: kept",
         {2, 7},
         0.5f,
         {2},
         {0.5f},
         2,
         {"Range(2,7)", "Value"}},
        {"the lowest, twice below the chance",
         {0, 3},
         0.5f,
         {0, 0, 2},
         {0.1f, 0.3f},
         2,
         {"Range(0,3)", "Value", "Range(0,3)", "Value", "Range(0,3)"}},
        {"redrawn into the lowest, then kept",
         {1, 5},
         0.4f,
         {1, 1},
         {0.2f, 0.9f},
         1,
         {"Range(1,5)", "Value", "Range(1,5)", "Value"}},
        {"no chance: a float of 0 keeps it", {0, 3}, 0.0f, {0}, {0.0f}, 0, {"Range(0,3)", "Value"}},
        {"a board all of the lowest still keeps it on a float of 1",
         {0, 3},
         1.0f,
         {0},
         {1.0f},
         0,
         {"Range(0,3)", "Value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRandom random(c.ints, c.floats);
        EXPECT_EQ(DrawSpawnValue(c.range, c.chance, random), c.value);
        EXPECT_EQ(random.calls, c.calls);
        // Leftover script entries would mean that fewer draws were made than the case expects.
        EXPECT_TRUE(random.Spent());
    }
}

TEST(SpawnDrawTest, RedrawChanceIsTheShareShowingTheLowestNumber) {
    struct Case {
        std::vector<int> active;
        SpawnRange range;
        float chance;
    };
    // The number counted is range.lower + 1, the lowest level as shown on a tile. With range 2 to
    // 7 that is 3, found five times among nine tiles. An empty list gives 0 rather than a division
    // by zero.
    const Case cases[] = {
        {{}, {0, 3}, 0.0f},
        {{3, 2, 2, 2}, {0, 3}, 0.0f},
        {{3, 1, 1, 2}, {0, 3}, 0.5f},
        {{9, 3, 4, 3, 3, 3, 5, 6, 3}, {2, 7}, 5.0f / 9.0f},
        {{1, 1, 1}, {0, 3}, 1.0f},
        {{0, 1}, {0, 3}, 0.5f},  // a tile fresh from the pool shows 0 and counts
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RedrawChance(c.active, c.range), c.chance)
            << ::testing::PrintToString(c.active);
}

// The refill draw reads the whole list of active numbers: the biggest sets the
// range, and every entry, even a stale 0 of the tile being filled, counts
// towards the share.
TEST(SpawnDrawTest, ARefillDrawsFromEveryActiveNumber) {
    struct Case {
        const char* what;
        std::vector<int> active;
        int subtractor;
        std::deque<int> ints;
        std::deque<float> floats;
        int biggest;
        int value;
        std::vector<std::string> calls;
    };
    // Each row runs the whole chain. In the first, M = 9 gives levels 2 to 6; the drawn 2 would
    // show as 3, whose share is 5/9, or about 0.556, so the float 0.5 asks for a redraw and 4 is
    // returned. In the last, level 3 shows as 4, one of three tiles, and 0.9 keeps it.
    const Case cases[] = {
        {"M = 9: five 3s of nine, 0.5 redraws",
         {9, 3, 4, 3, 3, 3, 5, 6, 3},
         2,
         {2, 4},
         {0.5f},
         9,
         4,
         {"Range(2,7)", "Value", "Range(2,7)"}},
        // Two 1s among four: p = 1/2, so 0.55 keeps the 1. Leaving the fresh
        // tile's 0 out would make it 2/3 and redraw.
        {"a fresh tile's 0 counts towards the share",
         {0, 5, 1, 1},
         2,
         {0},
         {0.55f},
         5,
         0,
         {"Range(0,3)", "Value"}},
        {"a stale number is the biggest", {12, 4, 5}, 2, {9}, {}, 12, 9, {"Range(3,10)"}},
        {"no active tile: from 0, no chance", {}, 2, {0}, {0.0f}, 0, 0, {"Range(0,3)", "Value"}},
        {"subtractor 0 at M = 10", {10, 4, 7}, 0, {3}, {0.9f}, 10, 3, {"Range(3,10)", "Value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRandom random(c.ints, c.floats);
        const RefillDraw draw = DrawRefillValue(c.active, c.subtractor, random);
        EXPECT_EQ(draw.biggest, c.biggest);
        EXPECT_EQ(draw.value, c.value);
        EXPECT_EQ(random.calls, c.calls);
        EXPECT_TRUE(random.Spent());
    }
}

TEST(SpawnBoardTest, LargestNumberOfAList) {
    // An empty list has no largest number here, while DrawRefillValue reports 0 for one. The
    // all-negative list rules out a search that starts from 0.
    EXPECT_EQ(LargestNumber({}), std::nullopt);
    EXPECT_EQ(LargestNumber({4}), 4);
    EXPECT_EQ(LargestNumber({2, 9, 3, 9, 1}), 9);
    EXPECT_EQ(LargestNumber({-3, -1, -2}), -1);
}

TEST(SpawnBoardTest, EliminationTakesEveryTiledCellAtOrBelowTheThreshold) {
    struct Case {
        std::vector<int> numbers;  // 0 = empty
        int threshold;
        std::vector<int> cells;
    };
    // Cells come back as indices in ascending order. A 0 is below every threshold used here, yet
    // it marks an empty cell and is skipped.
    const Case cases[] = {
        {{7, 1, 2, 3, 1, 4, 2, 5, 1}, 1, {1, 4, 8}},
        {{7, 1, 2, 3, 1, 4, 2, 5, 1}, 2, {1, 2, 4, 6, 8}},
        {{6, 1, 2, 3, 1, 4, 2, 5, 1}, 0, {}},
        {{0, 1, 0, 3}, 1, {1}},  // empty cells are never cleared
        {{}, 3, {}},
    };
    for (const Case& c : cases) {
        Board board;
        board.numbers = c.numbers;
        EXPECT_EQ(CellsToEliminate(board, c.threshold), c.cells)
            << ::testing::PrintToString(c.numbers) << " at " << c.threshold;
    }
}

TEST(SpawnBoardTest, OpeningDrawsTakeOneIntEach) {
    struct Case {
        int maxNumber;
        int scripted;
        std::string call;
    };
    // A fresh tile draws below its own maxNumber, at most ten levels under it.
    for (const Case& c : {Case{2, 1, "Range(0,2)"}, Case{15, 5, "Range(5,15)"},
                          Case{10, 0, "Range(0,10)"}, Case{11, 10, "Range(1,11)"}}) {
        ScriptedRandom random({c.scripted}, {});
        EXPECT_EQ(DrawOpeningLevel(c.maxNumber, random), c.scripted);
        EXPECT_EQ(random.calls, std::vector<std::string>{c.call});
    }
    ScriptedRandom random({17}, {});
    // The upper bound is excluded, so 30 cells give indices 0 to 29.
    EXPECT_EQ(DrawOpeningBiggestCell(30, random), 17);
    EXPECT_EQ(random.calls, std::vector<std::string>{"Range(0,30)"});
}

TEST(SpawnBoardTest, FirstTutorialBoardReadsTwoTwoTwoOne) {
    // Levels 1 1 1 0 show as 2 2 2 1. Only the first four cells get a level: nine cells still
    // yield four entries, and two cells yield the first two.
    EXPECT_EQ(FirstTutorialLevels(4), (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(FirstTutorialLevels(9), (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(FirstTutorialLevels(2), (std::vector<int>{1, 1}));
    EXPECT_TRUE(FirstTutorialLevels(0).empty());
    EXPECT_EQ(kTutorialRefillLevel + 1, 6);
}

TEST(SpawnBoardTest, ANewBiggestNumberIsOnlyOnePastTheKnownOne) {
    struct Case {
        int known, number;
        bool isNew;
    };
    // Matching the known biggest is not enough to count as new. The row with the starting constant
    // fixes that a first 4 does count.
    for (const Case& c : {Case{4, 5, true}, Case{5, 5, false}, Case{9, 4, false},
                          Case{kStartingBiggestNumber, 4, true}, Case{3, 3, false}}) {
        EXPECT_EQ(IsNewBiggestNumber(c.known, c.number), c.isNew)
            << c.number << " against " << c.known;
    }
}

}  // namespace
