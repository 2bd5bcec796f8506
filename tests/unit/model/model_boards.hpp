#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/board.hpp"

namespace model_test {

using tilerise::model::Board;

using Rows = std::vector<std::vector<int>>;

// A rectangular board written as rows of numbers, top row first (0 = empty).
// Cells count row by row from the top-left; each cell links left, right, up,
// down, as far as those exist, and knows the cell below it. A test that cares
// about link order rewires the cells it needs.
struct GridBoard {
    int width = 0;
    int height = 0;
    Board board;

    explicit GridBoard(const Rows& rows)
        : width(rows.empty() ? 0 : static_cast<int>(rows.front().size())),
          height(static_cast<int>(rows.size())) {
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                board.numbers.push_back(
                    rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
                std::vector<int> links;
                if (c > 0) links.push_back(Cell(c - 1, r));
                if (c + 1 < width) links.push_back(Cell(c + 1, r));
                if (r > 0) links.push_back(Cell(c, r - 1));
                if (r + 1 < height) links.push_back(Cell(c, r + 1));
                board.neighbours.push_back(std::move(links));
                board.below.push_back(r + 1 < height ? Cell(c, r + 1) : Board::kNoCell);
            }
        }
    }

    int Cell(int column, int row) const { return row * width + column; }

    // Bottom row first, each row left to right: the order the grid visits cells
    // in when it lets tiles fall.
    std::vector<int> BottomUp() const {
        std::vector<int> order;
        for (int r = height - 1; r >= 0; --r) {
            for (int c = 0; c < width; ++c)
                order.push_back(Cell(c, r));
        }
        return order;
    }

    Rows RowsOf(const Board& b) const {
        Rows rows(static_cast<std::size_t>(height));
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c)
                rows[static_cast<std::size_t>(r)].push_back(b.Number(Cell(c, r)));
        }
        return rows;
    }
};

}  // namespace model_test
