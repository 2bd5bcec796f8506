#pragma once

#include <vector>

#include "model/board.hpp"

namespace tilerise::model {

// How tiles settle into emptied cells: straight down, each as far as it can.

struct Fall {
    int from = 0;
    int to = 0;
    int cells = 0;  // how far it fell; its fall lasts this many steps of the slide time

    bool operator==(const Fall&) const = default;
};

struct FallPass {
    std::vector<Fall> falls;  // in the order the tiles were visited
    // Where each fallen tile came to rest, in the same order: the cascade
    // searches them in this order, so an earlier landing becomes the origin.
    std::vector<int> landed;
    Board after;
};

// One pass over the cells in `visitOrder`, which must take lower rows first:
// each tile then drops onto the tile that has already settled below it or onto
// the bottom row, and every column ends packed at the bottom in its old order.
// A pass with no falls means the board has settled.
FallPass PlanFalls(const Board& board, const std::vector<int>& visitOrder);

}  // namespace tilerise::model
