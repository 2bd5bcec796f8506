#pragma once

#include <vector>

#include "model/board.hpp"
#include "model/random_source.hpp"

namespace tilerise::model {

// Which tiles a reshuffle swaps: cells are shuffled, the cells holding a tile
// pair off in shuffled order, and at most this many of them take part.
inline constexpr int kReshuffleSwitchLimit = 20;

struct Swap {
    int first = 0;
    int second = 0;

    bool operator==(const Swap&) const = default;
};

struct ReshufflePlan {
    std::vector<Swap> swaps;  // in the order they are played
    Board after;              // numbers moved with their tiles
};

// Shuffles every cell index with `random` (one draw per index but the first,
// from the end, as the game's list shuffle does) and pairs off the tiled cells in
// that order. Only tiled cells take part, so a part-empty or small board swaps
// as many pairs as it has tiles for and an odd tile out stays put; a full board
// of 20 cells or more swaps exactly ten pairs.
ReshufflePlan PlanReshuffle(const Board& board, RandomSource& random);

}  // namespace tilerise::model
