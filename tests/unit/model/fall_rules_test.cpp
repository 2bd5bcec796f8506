#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "model/fall_rules.hpp"
#include "model_boards.hpp"

namespace model_test {
namespace {

using tilerise::model::Fall;
using tilerise::model::FallPass;
using tilerise::model::PlanFalls;

struct At {
    int c = 0;
    int r = 0;
};

struct FallCase {
    std::string name;
    friend void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }
    Rows rows;  // top row first
    struct Expected {
        At from;
        At to;
        int cells;
    };
    std::vector<Expected> falls;  // in visiting order
    Rows after;
};

const FallCase kFalls[] = {
    // Bottom to top: empty, A, empty, B. A falls one cell, B two, onto A.
    {"AColumnWithTwoGaps",
     {{5}, {0}, {1}, {0}},
     {{{0, 2}, {0, 3}, 1}, {{0, 0}, {0, 2}, 2}},
     {{0}, {0}, {5}, {1}}},
    // Lower rows go first, each row left to right, so every tile stops on the
    // one that settled below it in this same pass.
    {"GapsInSeveralColumnsAndRows",
     {{1, 2, 3}, {0, 4, 0}, {5, 0, 0}},
     {{{1, 1}, {1, 2}, 1}, {{0, 0}, {0, 1}, 1}, {{1, 0}, {1, 1}, 1}, {{2, 0}, {2, 2}, 2}},
     {{0, 0, 0}, {1, 2, 0}, {5, 4, 3}}},
    {"AColumnOverABottomGapKeepsItsOrder",
     {{3}, {2}, {1}, {0}},
     {{{0, 2}, {0, 3}, 1}, {{0, 1}, {0, 2}, 1}, {{0, 0}, {0, 1}, 1}},
     {{0}, {3}, {2}, {1}}},
    {"ASettledBoardFallsNothing", {{0, 0}, {1, 0}, {2, 3}}, {}, {{0, 0}, {1, 0}, {2, 3}}},
    {"AnEmptyBoardFallsNothing", {{0, 0}, {0, 0}}, {}, {{0, 0}, {0, 0}}},
};

class FallPlanning : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallPlanning, EveryTileDropsAsFarAsItCanLowestRowsFirst) {
    const FallCase& c = GetParam();
    const GridBoard g(c.rows);
    const FallPass pass = PlanFalls(g.board, g.BottomUp());

    std::vector<Fall> expected;
    std::vector<int> landed;
    for (const auto& f : c.falls) {
        expected.push_back({g.Cell(f.from.c, f.from.r), g.Cell(f.to.c, f.to.r), f.cells});
        landed.push_back(g.Cell(f.to.c, f.to.r));
    }
    EXPECT_EQ(pass.falls, expected);
    EXPECT_EQ(pass.landed, landed);
    EXPECT_EQ(g.RowsOf(pass.after), c.after);
    // A second pass over the settled board finds nothing to move.
    EXPECT_TRUE(PlanFalls(pass.after, g.BottomUp()).falls.empty());
}

INSTANTIATE_TEST_SUITE_P(Boards, FallPlanning, ::testing::ValuesIn(kFalls),
                         [](const auto& p) { return p.param.name; });

TEST(FallPlanning, CellsAreVisitedInTheOrderGiven) {
    // Bottom to top: empty, A, B. Top down, B is still standing on A when it is
    // visited, so only A falls and a gap opens under B: the order is the
    // caller's to get right, and it is followed as given.
    const GridBoard g({{2}, {1}, {0}});
    const FallPass pass = PlanFalls(g.board, {g.Cell(0, 0), g.Cell(0, 1), g.Cell(0, 2)});
    EXPECT_EQ(pass.falls, (std::vector<Fall>{{g.Cell(0, 1), g.Cell(0, 2), 1}}));
    EXPECT_EQ(g.RowsOf(pass.after), (Rows{{2}, {0}, {1}}));
}

}  // namespace
}  // namespace model_test
