#pragma once

#include <vector>

namespace tilerise {

// A board cell by its place on the lattice: columns from the left, rows from
// the bottom, as the driver's scripts count them.
struct FocusCell {
    int column = 0;
    int row = 0;
    bool operator==(const FocusCell&) const = default;
};

// Where the keyboard's focus goes from `from` one step along (dx, dy) (each -1,
// 0 or 1): the nearest cell of `cells` in that direction on the same row or
// column, skipping gaps in the board; at the board's edge it stays where it is.
FocusCell StepFocus(const std::vector<FocusCell>& cells, FocusCell from, int dx, int dy);

// The cell the focus shows on first: the one nearest the board's middle (on a
// tie the lower, then the left one), or {0, 0} without cells.
FocusCell StartingFocus(const std::vector<FocusCell>& cells);

}  // namespace tilerise
