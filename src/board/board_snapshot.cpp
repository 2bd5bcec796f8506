#include "board/board_snapshot.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "platform/math/heap_sort.hpp"

namespace tilerise {

BoardSnapshot::BoardSnapshot(const std::vector<GridNode*>& nodes) : cells_(nodes) {
    index_.reserve(cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i)
        index_.emplace_back(cells_[i], static_cast<int>(i));
    // A node listed twice keeps its first cell, as the map's first insert did:
    // the pairs sort by node, then by cell.
    rt::HeapSort(index_.begin(), index_.end(), std::less<>());

    board_.numbers.reserve(cells_.size());
    board_.neighbours.reserve(cells_.size());
    board_.below.reserve(cells_.size());
    for (const GridNode* node : cells_) {
        const Tile* tile = node->GetTile();
        board_.numbers.push_back(tile != nullptr ? tile->Number : 0);

        std::vector<int> links;
        links.reserve(node->Neighbours.size());
        for (const GridNode* neighbour : node->Neighbours) {
            const int cell = IndexOf(neighbour);
            if (cell != model::Board::kNoCell) links.push_back(cell);
        }
        board_.neighbours.push_back(std::move(links));

        // The cell directly below: the only neighbour lower than this one.
        const auto below = std::find_if(
            node->Neighbours.begin(), node->Neighbours.end(),
            [node](const GridNode* n) { return n->Position().y < node->Position().y; });
        board_.below.push_back(below != node->Neighbours.end() ? IndexOf(*below)
                                                               : model::Board::kNoCell);
    }
}

int BoardSnapshot::IndexOf(const GridNode* node) const {
    const auto found = std::lower_bound(index_.begin(), index_.end(), node,
                                        [](const std::pair<const GridNode*, int>& entry,
                                           const GridNode* key) { return entry.first < key; });
    return found != index_.end() && found->first == node ? found->second : model::Board::kNoCell;
}

std::vector<int> BoardSnapshot::IndexesOf(const std::vector<GridNode*>& nodes) const {
    std::vector<int> cells;
    cells.reserve(nodes.size());
    for (const GridNode* node : nodes) {
        const int cell = IndexOf(node);
        if (cell != model::Board::kNoCell) cells.push_back(cell);
    }
    return cells;
}

}  // namespace tilerise
