#include "interface/focus_lattice.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tilerise {

FocusCell StepFocus(const std::vector<FocusCell>& cells, FocusCell from, int dx, int dy) {
    FocusCell best = from;
    int bestDistance = INT_MAX;
    for (const FocusCell& cell : cells) {
        const int along = dx != 0 ? (cell.column - from.column) * dx : (cell.row - from.row) * dy;
        const bool sameLine = dx != 0 ? cell.row == from.row : cell.column == from.column;
        if (!sameLine || along <= 0 || (dx == 0 && dy == 0)) continue;
        if (along < bestDistance) {
            bestDistance = along;
            best = cell;
        }
    }
    return best;
}

FocusCell StartingFocus(const std::vector<FocusCell>& cells) {
    if (cells.empty()) return {};
    int maxColumn = 0, maxRow = 0;
    for (const FocusCell& cell : cells) {
        maxColumn = std::max(maxColumn, cell.column);
        maxRow = std::max(maxRow, cell.row);
    }
    // Doubled so that the middle of an even count stays a whole number.
    auto distance = [&](const FocusCell& cell) {
        return std::abs(2 * cell.column - maxColumn) + std::abs(2 * cell.row - maxRow);
    };
    return *std::min_element(cells.begin(), cells.end(),
                             [&](const FocusCell& a, const FocusCell& b) {
                                 const int da = distance(a), db = distance(b);
                                 if (da != db) return da < db;
                                 if (a.row != b.row) return a.row < b.row;
                                 return a.column < b.column;
                             });
}

}  // namespace tilerise
