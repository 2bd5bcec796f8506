/*
 * Checks that a board snapshot turns a list of grid nodes into index-based arrays, and that
 * planning a reshuffle uses the shared random source exactly as a plain list shuffle does. The
 * first test compares numbers, links and cells below on a 2x2 grid, then disturbs the live list to
 * show that the mapping holds. The second runs the shuffle and the plan from the same seed and
 * compares draw counts and results.
 */
#include <algorithm>
#include <vector>

#include <glm/vec3.hpp>

#include "board/board_snapshot.hpp"
#include "board/runtime_random.hpp"
#include "board_fixture.hpp"
#include "foundation/helpers/collections_extensions.hpp"
#include "model/reshuffle_rules.hpp"

namespace tilerise_test {
namespace {

using tilerise::BoardSnapshot;
using tilerise::model::Board;

using BoardSnapshotTest = BoardTest;

TEST_F(BoardSnapshotTest, CellsAreTheNodesInListOrderWithTheirLinksAndTheCellBelow) {
    GridManager* grid = MakeGridManager();
    grid->GenerateGrid({-0.5f, 0.5f, 0}, 2, 2);
    // Nodes: (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5), (-0.5, -0.5).
    const std::vector<int> numbers{4, 0, 2, 7};
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] != 0)
            grid->Nodes[i]->SetTile(MakeTile(numbers[i], grid->Nodes[i]->Position()));
    }

    const BoardSnapshot snapshot(grid->Nodes);
    const Board& board = snapshot.board();
    EXPECT_EQ(board.numbers, numbers);
    // The order inside each list matters too: cell 2 at (0.5, -0.5) lists cell 3 on its left
    // before cell 1 above it.
    EXPECT_EQ(board.neighbours, (std::vector<std::vector<int>>{{1, 3}, {0, 2}, {3, 1}, {2, 0}}));
    EXPECT_EQ(board.below, (std::vector<int>{3, 2, Board::kNoCell, Board::kNoCell}));
    for (int cell = 0; cell < 4; ++cell) {
        EXPECT_EQ(snapshot.Node(cell), grid->Nodes[static_cast<size_t>(cell)]);
        EXPECT_EQ(snapshot.IndexOf(grid->Nodes[static_cast<size_t>(cell)]), cell);
    }

    // The snapshot keeps its nodes when the grid re-sorts its list, and knows
    // nothing of a node from elsewhere.
    const std::vector<GridNode*> taken = grid->Nodes;
    std::reverse(grid->Nodes.begin(), grid->Nodes.end());
    EXPECT_EQ(snapshot.Node(0), taken[0]);
    GridManager* other = MakeGridManager();
    GridNode* stranger = other->GenerateGrid({0, 0, 0}, 1, 1);
    EXPECT_EQ(snapshot.IndexOf(stranger), Board::kNoCell);
    // Unknown nodes are dropped instead of becoming kNoCell, and the order of the request is kept.
    EXPECT_EQ(snapshot.IndexesOf({taken[2], stranger, taken[0]}), (std::vector<int>{2, 0}));
}

TEST_F(BoardSnapshotTest, TheReshuffleDrawsFromTheGameSourceExactlyAsTheListShuffleDoes) {
    for (const uint32_t seed : {1u, 777u, 20240601u}) {
        SCOPED_TRACE(seed);
        std::vector<int> indexes(30);
        for (size_t i = 0; i < indexes.size(); ++i)
            indexes[i] = static_cast<int>(i);
        rt::Random::InitState(seed);
        tilerise::CollectionsExtensions::Shuffle(indexes);
        const uint64_t draws = rt::Random::DrawCount();

        Board full;
        full.numbers.assign(30, 1);
        full.neighbours.resize(30);
        // Seeding again must also restart the draw count, or the comparison below would include
        // the shuffle's draws.
        rt::Random::InitState(seed);
        tilerise::RuntimeRandom random;
        const auto plan = tilerise::model::PlanReshuffle(full, random);

        EXPECT_EQ(rt::Random::DrawCount(), draws);
        ASSERT_EQ(plan.swaps.size(), 10u);
        for (size_t i = 0; i < plan.swaps.size(); ++i) {
            // Each swap takes the next two entries of the shuffled list: swap 3 pairs indexes[6]
            // with indexes[7], so ten swaps use the first 20 of the 30.
            EXPECT_EQ(plan.swaps[i].first, indexes[2 * i]);
            EXPECT_EQ(plan.swaps[i].second, indexes[2 * i + 1]);
        }
    }
}

}  // namespace
}  // namespace tilerise_test
