#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "model/random_source.hpp"
#include "model/reshuffle_rules.hpp"

namespace model_test {
namespace {

using tilerise::model::Board;
using tilerise::model::PlanReshuffle;
using tilerise::model::RandomSource;
using tilerise::model::ReshufflePlan;
using tilerise::model::Swap;

// Answers every integer draw with `answer(min, max)` and keeps the ranges it
// was asked for. The reshuffle has no use for a float draw.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::function<int(int, int)> answer) : answer_(std::move(answer)) {}
    explicit ScriptedRandom(std::vector<int> answers)
        : answer_([this, answers = std::move(answers)](int, int) {
              return answers.at(calls.size() - 1);
          }) {}

    int Range(int min, int max) override {
        calls.emplace_back(min, max);
        const int k = answer_(min, max);
        EXPECT_GE(k, min);
        EXPECT_LT(k, max);
        return k;
    }
    float Value() override {
        ADD_FAILURE() << "the reshuffle drew a float";
        return 0.0f;
    }

    std::vector<std::pair<int, int>> calls;

  private:
    std::function<int(int, int)> answer_;
};

// Cells hold `numbers`; links play no part in a reshuffle.
Board Numbers(std::vector<int> numbers) {
    Board board;
    board.neighbours.resize(numbers.size());
    board.numbers = std::move(numbers);
    return board;
}

TEST(Reshuffle, DrawsOncePerCellButTheFirstFromTheEndAndPairsTheTiledCells) {
    struct Case {
        const char* name;
        std::vector<int> numbers;
        std::vector<int> answers;
        std::vector<std::pair<int, int>> calls;
        std::vector<Swap> swaps;
        std::vector<int> after;
    };
    const Case cases[] = {
        // Always the first index: the shuffled order is 1 2 3 4 0, so cell 0 is
        // the odd one out.
        {"full, odd count",
         {10, 20, 30, 40, 50},
         {0, 0, 0, 0},
         {{0, 5}, {0, 4}, {0, 3}, {0, 2}},
         {{1, 2}, {3, 4}},
         {10, 30, 20, 50, 40}},
        // Shuffled 5 4 1 3 0 2; the empty cells 0 and 2 drop out of the pairing.
        {"part-empty",
         {0, 7, 0, 8, 9, 6},
         {2, 0, 3, 1, 0},
         {{0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}},
         {{5, 4}, {1, 3}},
         {0, 8, 0, 7, 6, 9}},
        // Every cell is still drawn for, even with too few tiles to swap.
        {"one tile", {0, 5, 0}, {1, 0}, {{0, 3}, {0, 2}}, {}, {0, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom random(c.answers);
        const ReshufflePlan plan = PlanReshuffle(Numbers(c.numbers), random);
        EXPECT_EQ(random.calls, c.calls);
        EXPECT_EQ(plan.swaps, c.swaps);
        EXPECT_EQ(plan.after.numbers, c.after);
    }
}

TEST(Reshuffle, ABigFullBoardSwapsExactlyTenPairsOfDistinctCells) {
    std::vector<int> numbers(30);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<int>(i) + 1;
    // Always the last index: nothing moves, so the cells pair off in order.
    ScriptedRandom random([](int, int max) { return max - 1; });
    const ReshufflePlan plan = PlanReshuffle(Numbers(numbers), random);

    EXPECT_EQ(random.calls.size(), 29u);
    ASSERT_EQ(plan.swaps.size(), 10u);
    std::set<int> touched;
    for (std::size_t i = 0; i < plan.swaps.size(); ++i) {
        EXPECT_EQ(plan.swaps[i], (Swap{static_cast<int>(2 * i), static_cast<int>(2 * i + 1)}));
        touched.insert(plan.swaps[i].first);
        touched.insert(plan.swaps[i].second);
    }
    EXPECT_EQ(touched.size(), 20u);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const bool swapped = touched.count(static_cast<int>(i)) != 0;
        const int partner = i % 2 == 0 ? numbers[i + 1] : numbers[i - 1];
        EXPECT_EQ(plan.after.numbers[i], swapped ? partner : numbers[i]) << "cell " << i;
    }
}

}  // namespace
}  // namespace model_test
