#pragma once

#include <vector>

namespace tilerise {
class GridNode;
}

namespace tilerise::host {

// The board as a script names it: nodes by column and row, counted over the
// distinct node positions from the left and from the bottom.
struct BoardLattice {
    std::vector<float> xs;  // the columns, left to right
    std::vector<float> ys;  // the rows, bottom to top
};

// The loaded board's nodes in the grid manager's order; none without a board.
std::vector<GridNode*> CurrentNodes();
BoardLattice LatticeOf(const std::vector<GridNode*>& nodes);

// A node's place on the lattice, as a script names it.
struct LatticeCell {
    int column = 0;  // from the left
    int row = 0;     // from the bottom
};
// The place of a node of `lattice`'s board; a node off it counts past the end.
LatticeCell CellOf(const BoardLattice& lattice, const GridNode& node);
// The node nearest to a board point, or null without a board.
GridNode* NearestNode(float x, float y);

}  // namespace tilerise::host
