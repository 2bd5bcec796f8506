#include "rules/spawn_draw.hpp"

#include <algorithm>

#include "platform/random/random.hpp"

namespace tilerise {

SpawnRange SpawnRange::For(int biggest, int subtractor) {
    SpawnRange range;
    range.upper = std::max(biggest - subtractor, 3);
    range.lower = (range.upper - 3) / 2;  // upper >= 3, so this rounds down
    return range;
}

int EliminationThreshold(int biggest, int subtractor) {
    return SpawnRange::For(biggest, subtractor).lower;
}

int DrawSpawnValue(const SpawnRange& range, float redrawChance) {
    int value = rt::Random::Range(range.lower, range.upper);
    // The loop ends: the range always holds at least three values and only the
    // lowest is ever drawn again.
    while (value == range.lower && rt::Random::Value() < redrawChance) {
        value = rt::Random::Range(range.lower, range.upper);
    }
    return value;
}

}  // namespace tilerise
