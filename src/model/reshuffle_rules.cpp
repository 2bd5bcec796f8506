#include "model/reshuffle_rules.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tilerise::model {

namespace {

// Fisher-Yates from the end: n - 1 draws for n elements, each in [0, remaining).
// The same draws in the same order as the shuffle the game used before the
// rules became values, so seeded runs keep their boards.
void Shuffle(std::vector<int>& list, RandomSource& random) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
        const int k = random.Range(0, n);
        --n;
        std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
    }
}

}  // namespace

ReshufflePlan PlanReshuffle(const Board& board, RandomSource& random) {
    std::vector<int> indexes(board.size());
    for (std::size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = static_cast<int>(i);
    Shuffle(indexes, random);

    std::vector<int> tiled;
    for (int cell : indexes) {
        if (!board.Empty(cell)) tiled.push_back(cell);
    }
    const std::size_t limit =
        std::min(static_cast<std::size_t>(kReshuffleSwitchLimit), tiled.size() / 2 * 2);

    ReshufflePlan plan;
    plan.after = board;
    for (std::size_t i = 0; i < limit; i += 2) {
        const Swap swap{tiled[i], tiled[i + 1]};
        const int first = plan.after.Number(swap.first);
        plan.after.SetNumber(swap.first, plan.after.Number(swap.second));
        plan.after.SetNumber(swap.second, first);
        plan.swaps.push_back(swap);
    }
    return plan;
}

}  // namespace tilerise::model
