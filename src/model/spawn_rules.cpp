#include "model/spawn_rules.hpp"

#include <algorithm>
#include <cstddef>

namespace tilerise::model {

SpawnRange SpawnRange::For(int biggest, int subtractor) {
    SpawnRange range;
    range.upper = std::max(biggest - subtractor, 3);
    range.lower = (range.upper - 3) / 2;  // upper >= 3, so this rounds down
    return range;
}

std::optional<int> LargestNumber(const std::vector<int>& numbers) {
    if (numbers.empty()) return std::nullopt;
    return *std::max_element(numbers.begin(), numbers.end());
}

int EliminationThreshold(int biggest, int subtractor) {
    return SpawnRange::For(biggest, subtractor).lower;
}

std::vector<int> CellsToEliminate(const Board& board, int threshold) {
    std::vector<int> cells;
    for (std::size_t i = 0; i < board.size(); ++i) {
        const int cell = static_cast<int>(i);
        if (!board.Empty(cell) && board.Number(cell) <= threshold) cells.push_back(cell);
    }
    return cells;
}

float RedrawChance(const std::vector<int>& activeNumbers, const SpawnRange& range) {
    if (activeNumbers.empty()) return 0.0f;
    const auto showingLowest =
        std::count(activeNumbers.begin(), activeNumbers.end(), range.lower + 1);
    return static_cast<float>(showingLowest) / static_cast<float>(activeNumbers.size());
}

int DrawSpawnValue(const SpawnRange& range, float redrawChance, RandomSource& random) {
    int value = random.Range(range.lower, range.upper);
    // The loop ends: the range always holds at least three values and only the
    // lowest is ever drawn again.
    while (value == range.lower && random.Value() < redrawChance) {
        value = random.Range(range.lower, range.upper);
    }
    return value;
}

RefillDraw DrawRefillValue(const std::vector<int>& activeNumbers, int subtractor,
                           RandomSource& random) {
    RefillDraw draw;
    for (const int number : activeNumbers)
        draw.biggest = std::max(draw.biggest, number);
    const SpawnRange range = SpawnRange::For(draw.biggest, subtractor);
    // The smallest number is held back in proportion to how much of the board shows it.
    draw.value = DrawSpawnValue(range, RedrawChance(activeNumbers, range), random);
    return draw;
}

int DrawOpeningLevel(int maxNumber, RandomSource& random) {
    return random.Range(std::max(0, maxNumber - 10), maxNumber);
}

int DrawOpeningBiggestCell(int cellCount, RandomSource& random) {
    return random.Range(0, cellCount);
}

std::vector<int> FirstTutorialLevels(int cellCount) {
    std::vector<int> levels{1, 1, 1, 0};
    levels.resize(static_cast<std::size_t>(std::clamp(cellCount, 0, 4)));
    return levels;
}

bool IsNewBiggestNumber(int knownBiggest, int number) {
    return knownBiggest < number;
}

}  // namespace tilerise::model
