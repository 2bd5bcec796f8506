#include <gtest/gtest.h>

#include <set>

#include "platform/random/random.hpp"
#include "rules/spawn_draw.hpp"

namespace {

using tilerise::DrawSpawnValue;
using tilerise::EliminationThreshold;
using tilerise::SpawnRange;

TEST(SpawnDrawTest, RangeFollowsTheBiggestNumber) {
    struct Case {
        int biggest, subtractor, lower, upper;
    };
    const Case cases[] = {
        {3, 2, 0, 3}, {5, 2, 0, 3},   {6, 2, 0, 4}, {7, 2, 1, 5},
        {9, 2, 2, 7}, {12, 2, 3, 10}, {3, 0, 0, 3}, {0, 2, 0, 3},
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
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(EliminationThreshold(m, 2), expected[m]) << "M = " << m;
}

TEST(SpawnDrawTest, WithoutRedrawChanceTheLowestCostsOneFloat) {
    rt::Random::InitState(7);
    const SpawnRange range{2, 7};
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const auto before = rt::Random::DrawCount();
        const int v = DrawSpawnValue(range, 0.0f);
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
    const SpawnRange range{0, 3};
    int redraws = 0;
    for (int i = 0; i < 300; ++i) {
        const auto before = rt::Random::DrawCount();
        const int v = DrawSpawnValue(range, 2.0f);
        const auto draws = rt::Random::DrawCount() - before;
        EXPECT_NE(v, 0);
        // Each redraw is one float and one more int.
        ASSERT_EQ(draws % 2, 1u);
        redraws += static_cast<int>(draws / 2);
    }
    EXPECT_GT(redraws, 50);  // about a third of the first draws hit 0
}

}  // namespace
