#pragma once

#include <utility>
#include <vector>

#include "model/board.hpp"

namespace tilerise {

class GridNode;

// The board as the rules see it, taken from the grid's nodes: cell i is nodes[i]
// in the order the list had when the snapshot was taken, each cell holding its
// tile's number (0 for none) and its neighbours as cell indexes in link order.
// The nodes are kept with it, so an answer given in cells can be played on the
// right nodes even after the grid's list has been re-sorted.
class BoardSnapshot {
  public:
    explicit BoardSnapshot(const std::vector<GridNode*>& nodes);

    const model::Board& board() const { return board_; }
    GridNode* Node(int cell) const { return cells_[static_cast<std::size_t>(cell)]; }
    // model::Board::kNoCell for a node that is not on the board.
    int IndexOf(const GridNode* node) const;
    // The cells of those nodes that are on the board, in their order.
    std::vector<int> IndexesOf(const std::vector<GridNode*>& nodes) const;

  private:
    std::vector<GridNode*> cells_;
    // (node, cell) sorted by node: one allocation for the whole board, where a
    // hash map made one per cell, and a snapshot is taken at every settle step.
    std::vector<std::pair<const GridNode*, int>> index_;
    model::Board board_;
};

}  // namespace tilerise
