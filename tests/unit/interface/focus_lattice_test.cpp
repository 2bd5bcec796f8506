/*
 * Checks how keyboard-style focus moves over a board of cells and where it starts. Cell lists are
 * built row by row, with or without holes, and passed to two free functions that hold no state
 * between calls here: one steps from a cell in a direction, the other picks the first cell. The
 * step cases run as one parameterised test, each under its own name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/focus_lattice.hpp"

namespace {

using tilerise::FocusCell;

// Row 0 is the bottom and column 0 the left, so a step up has dy = 1.
std::vector<FocusCell> FullBoard(int columns, int rows) {
    std::vector<FocusCell> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells.push_back({c, r});
    return cells;
}

// The shipped 5 x 6 board with two cells missing: (2, 1) and the top-right corner.
std::vector<FocusCell> BoardWithGaps() {
    std::vector<FocusCell> cells;
    for (const FocusCell& c : FullBoard(5, 6)) {
        if (c == FocusCell{2, 1} || c == FocusCell{4, 5}) continue;
        cells.push_back(c);
    }
    return cells;
}

// The name becomes part of the test's name, so it must be unique and made only of letters, digits
// and underscores.
struct StepCase {
    const char* name;
    bool gaps;
    FocusCell from;
    int dx, dy;
    FocusCell to;
};

class FocusStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(FocusStep, GoesToTheNextCellAndStaysAtTheEdges) {
    const StepCase& c = GetParam();
    const auto cells = c.gaps ? BoardWithGaps() : FullBoard(5, 6);
    EXPECT_EQ(tilerise::StepFocus(cells, c.from, c.dx, c.dy), c.to);
}

// A step passes over a hole to the next cell in line: right from (1, 1) skips the missing (2, 1)
// and lands on (3, 1). With no cell left in that direction the focus stays put and does not wrap
// round.
INSTANTIATE_TEST_SUITE_P(
    Cases, FocusStep,
    ::testing::Values(StepCase{"RightInside", false, {1, 2}, 1, 0, {2, 2}},
                      StepCase{"UpInside", false, {1, 2}, 0, 1, {1, 3}},
                      StepCase{"LeftAtLeftEdge", false, {0, 3}, -1, 0, {0, 3}},
                      StepCase{"RightAtRightEdge", false, {4, 3}, 1, 0, {4, 3}},
                      StepCase{"DownAtBottom", false, {2, 0}, 0, -1, {2, 0}},
                      StepCase{"UpAtTop", false, {2, 5}, 0, 1, {2, 5}},
                      StepCase{"BottomLeftCornerLeft", false, {0, 0}, -1, 0, {0, 0}},
                      StepCase{"BottomLeftCornerDown", false, {0, 0}, 0, -1, {0, 0}},
                      StepCase{"TopRightCornerRight", false, {4, 5}, 1, 0, {4, 5}},
                      StepCase{"TopRightCornerUp", false, {4, 5}, 0, 1, {4, 5}},
                      StepCase{"RightOverAGap", true, {1, 1}, 1, 0, {3, 1}},
                      StepCase{"UpOverAGap", true, {2, 0}, 0, 1, {2, 2}},
                      StepCase{"TowardsAMissingCornerStays", true, {3, 5}, 1, 0, {3, 5}},
                      StepCase{"UpTowardsAMissingCornerStays", true, {4, 4}, 0, 1, {4, 4}},
                      StepCase{"NoDirectionStays", false, {2, 2}, 0, 0, {2, 2}}),
    [](const ::testing::TestParamInfo<StepCase>& p) { return std::string(p.param.name); });

TEST(FocusStart, IsTheCellNearestTheMiddleLowerFirst) {
    // Five columns have their middle at 2; six rows have it between 2 and 3, and the lower one
    // wins.
    EXPECT_EQ(tilerise::StartingFocus(FullBoard(5, 6)), (FocusCell{2, 2}));
    EXPECT_EQ(tilerise::StartingFocus(FullBoard(2, 2)), (FocusCell{0, 0}));
    EXPECT_EQ(tilerise::StartingFocus(FullBoard(3, 3)), (FocusCell{1, 1}));
    // With the middle missing, a neighbour of it.
    std::vector<FocusCell> holed;
    for (const FocusCell& c : FullBoard(3, 3))
        if (!(c == FocusCell{1, 1})) holed.push_back(c);
    // All four direct neighbours are one step from the centre, so the lowest is taken.
    EXPECT_EQ(tilerise::StartingFocus(holed), (FocusCell{1, 0}));
    EXPECT_EQ(tilerise::StartingFocus({}), (FocusCell{0, 0}));
}

}  // namespace
