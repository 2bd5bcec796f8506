/*
 * Exercises grid generation, lookup by position, reset, collider sizing and the traced form of a
 * node on small boards. A table of boards drives the parameterised test, which first compares the
 * listed nodes and links and then checks general rules on every node. The other tests build their
 * own grid and work through its Nodes list, whose order carries meaning for generation and for
 * lookup. Reset empties that list at once, while the old nodes themselves go only when a frame is
 * run.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "board_fixture.hpp"
#include "foundation/messaging/message.hpp"
#include "platform/math/vector_text.hpp"

namespace tilerise_test {
namespace {

using BoardGridTest = BoardTest;
using P = glm::vec3;

// Keeps the order of the list, so comparing two results checks the sequence as well as the
// members. Comparing positions also lets the table describe nodes before any exist.
std::vector<P> Positions(const std::vector<GridNode*>& nodes) {
    std::vector<P> out;
    for (const GridNode* n : nodes)
        out.push_back(n->Position());
    return out;
}

// One board to generate and what must come out of it. An empty neighbours list only skips the
// spelled-out link checks; the general checks on every node still run for that board.
struct Generation {
    const char* name;
    int width, height;
    P start;
    std::vector<P> nodesPrefix;  // the first entries of Nodes, in order
    size_t count;
    // Some nodes and their Neighbours, in order.
    std::vector<std::pair<P, std::vector<P>>> neighbours;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const Generation& c, std::ostream* os) {
    *os << c.name;
}

// The order of the walk and the order of the links differ. In the 3x3 case the node (-1, 0) lists
// (-1, -1) before (-1, 1), yet the walk goes up to (-1, 1) first and reaches (-1, -1) last. Sides
// with an even cell count have coordinates on halves, sides with an odd count on whole numbers, as
// in 5x6 with its start at (0, 0.5).
const std::vector<Generation> kGenerations = {
    {"2x2",
     2,
     2,
     {-0.5f, 0.5f, 0},
     {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}},
     4,
     {{{-0.5f, 0.5f, 0}, {{0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}}},
      {{0.5f, 0.5f, 0}, {{-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}},
      {{0.5f, -0.5f, 0}, {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}},
      {{-0.5f, -0.5f, 0}, {{0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}}}}},
    {"3x3",
     3,
     3,
     {0, 0, 0},
     {{0, 0, 0},
      {-1, 0, 0},
      {-1, 1, 0},
      {0, 1, 0},
      {1, 1, 0},
      {1, 0, 0},
      {1, -1, 0},
      {0, -1, 0},
      {-1, -1, 0}},
     9,
     {{{0, 0, 0}, {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}}},
      {{-1, 0, 0}, {{0, 0, 0}, {-1, -1, 0}, {-1, 1, 0}}}}},
    {"5x6",
     5,
     6,
     {0, 0.5f, 0},
     {{0, 0.5f, 0}, {-1, 0.5f, 0}, {-2, 0.5f, 0}, {-2, 1.5f, 0}},
     30,
     {}},
};

class BoardGridGenerationTest : public BoardTest,
                                public ::testing::WithParamInterface<Generation> {};

TEST_P(BoardGridGenerationTest, NodesAndNeighboursFollowTheDepthFirstWalk) {
    const Generation& g = GetParam();
    GridManager* grid = MakeGridManager();
    GridNode* first = grid->GenerateGrid(g.start, g.width, g.height);

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, grid->Nodes.front());
    // A wrong count has to stop the test here, because the prefix below is cut out of the
    // positions by iterator and would run past the end of a list that is too short.
    ASSERT_EQ(grid->Nodes.size(), g.count);
    const std::vector<P> all = Positions(grid->Nodes);
    EXPECT_EQ(std::vector<P>(all.begin(), all.begin() + static_cast<long>(g.nodesPrefix.size())),
              g.nodesPrefix);
    for (const auto& [at, expected] : g.neighbours) {
        GridNode* node = GridManager::NodeInPosition(grid->Nodes, at);
        // The node is dereferenced on the next line, so a missing one ends the test with its
        // position in the message.
        ASSERT_NE(node, nullptr) << rt::ToString(at);
        EXPECT_EQ(Positions(node->Neighbours), expected) << rt::ToString(at);
    }

    // Every cell of the lattice once, links symmetric, no self or duplicate link,
    // each node a child of the container named after its position.
    for (GridNode* node : grid->Nodes) {
        const P p = node->Position();
        // The bound is strict: a width of 5 allows x from -2 to 2, a width of 2 only -0.5 and 0.5.
        // Together with the count of nodes and the uniqueness check below, this proves that the
        // lattice is filled completely.
        EXPECT_LT(std::abs(p.x), g.width / 2.0f);
        EXPECT_LT(std::abs(p.y), g.height / 2.0f);
        EXPECT_EQ(std::count(all.begin(), all.end(), p), 1);
        EXPECT_EQ(node->gameObject().name(), "Node: " + rt::ToString(p));
        EXPECT_EQ(node->transform().parent(), grid->GridContainer);
        EXPECT_EQ(node->transform().position(), p);
        // Each board in the table is at least two cells wide and high, so even a corner has two
        // links. A board one cell wide would break this check.
        EXPECT_GE(node->Neighbours.size(), 2u);
        for (GridNode* other : node->Neighbours) {
            EXPECT_NE(other, node);
            EXPECT_EQ(std::count(node->Neighbours.begin(), node->Neighbours.end(), other), 1);
            // The link back must exist exactly once, which catches both one-way links and links
            // added a second time from the other side.
            EXPECT_EQ(std::count(other->Neighbours.begin(), other->Neighbours.end(), node), 1);
            const P d = other->Position() - p;
            // The sum of both offsets is 1 only for a direct neighbour on this lattice; a diagonal
            // one would give 2.
            EXPECT_FLOAT_EQ(std::abs(d.x) + std::abs(d.y), 1.0f);
        }
    }
}

// The name becomes part of the test name, such as Board2x2. GoogleTest accepts only letters,
// digits and underscores there, so new table entries must keep to these.
INSTANTIATE_TEST_SUITE_P(Boards, BoardGridGenerationTest, ::testing::ValuesIn(kGenerations),
                         [](const auto& p) { return std::string("Board") + p.param.name; });

TEST_F(BoardGridTest, GenerationOutsideTheBoardReturnsNoneAndCreatesNothing) {
    GridManager* grid = MakeGridManager();
    // Counted after the manager has been built, so that only objects made by the refused calls
    // could change the number.
    const size_t objectsBefore = world.Objects().size();
    // On a 2x2 board a coordinate must stay below 1 in size, so exactly 1.0 on either axis is
    // already outside.
    for (P outside : {P(1.0f, 0, 0), P(-1.0f, 0, 0), P(0, 1.0f, 0), P(0, -1.5f, 0), P(3, 3, 0)}) {
        EXPECT_EQ(grid->GenerateGrid(outside, 2, 2), nullptr) << rt::ToString(outside);
    }
    EXPECT_TRUE(grid->Nodes.empty());
    EXPECT_EQ(world.Objects().size(), objectsBefore);
}

TEST_F(BoardGridTest, NodeNamesReadNodeAndThePositionText) {
    GridManager* grid = MakeGridManager();
    grid->GenerateGrid({-0.5f, 0.5f, 0}, 2, 2);
    std::vector<std::string> names;
    for (GridNode* n : grid->Nodes)
        names.push_back(n->gameObject().name());
    // Positions are written with two decimals and all three axes, and the names follow the order
    // of the walk.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Node: (-0.50, 0.50, 0.00)", "Node: (0.50, 0.50, 0.00)",
                         "Node: (0.50, -0.50, 0.00)", "Node: (-0.50, -0.50, 0.00)"}));
}

TEST_F(BoardGridTest, NodeInPositionTakesTheFirstNodeCloserThanSevenTenthsWhateverTheDepth) {
    GridManager* grid = MakeGridManager();
    grid->GenerateGrid({0, 0, 0}, 3, 3);
    GridNode* centre = grid->Nodes[0];
    ASSERT_EQ(centre->Position(), P(0, 0, 0));
    // The centre stands alone in this list so that no other node can answer. On the full board the
    // query (0.7, 0) would find (1, 0), which is only 0.3 away.
    const std::vector<GridNode*> justCentre{centre};

    struct Case {
        P query;
        bool found;
    };
    // The limit of 0.7 is exclusive and applies to the distance in the plane. (0.49, 0.49) is
    // about 0.693 away and is found, (0.5, 0.5) is about 0.707 away and is not, and a z of 25
    // changes nothing.
    const float under = 0.69999f;
    for (const Case& c : std::vector<Case>{{{under, 0, 0}, true},
                                           {{0, -under, 25.0f}, true},
                                           {{0.49f, 0.49f, -3.0f}, true},
                                           {{0.7f, 0, 0}, false},
                                           {{0, 0.7f, 0}, false},
                                           {{0.5f, 0.5f, 0}, false}}) {
        EXPECT_EQ(GridManager::NodeInPosition(justCentre, c.query), c.found ? centre : nullptr)
            << rt::ToString(c.query);
    }
    // List order decides, not nearness: (0.6, 0) is closer to (1, 0) but the
    // centre comes first.
    EXPECT_EQ(GridManager::NodeInPosition(grid->Nodes, {0.6f, 0, 0}), centre);
    EXPECT_EQ(GridManager::NodeInPosition({}, {0, 0, 0}), nullptr);
}

TEST_F(BoardGridTest, ResetGridEmptiesTheSameListAndANewBoardCanFollowInTheSameFrame) {
    GridManager* grid = MakeGridManager();
    const std::vector<GridNode*>& shared = grid->Nodes;  // as the spawner holds it
    grid->GenerateGrid({-0.5f, 0.5f, 0}, 2, 2);
    // Refs can still be asked whether their node is alive after it has been destroyed, which the
    // raw pointers of the emptied list could not tell.
    std::vector<rt::Ref<GridNode>> old(shared.begin(), shared.end());

    grid->ResetGrid();
    EXPECT_EQ(&shared, &grid->Nodes);
    EXPECT_TRUE(shared.empty());

    // The old nodes are still there until the frame ends, but no longer found.
    grid->GenerateGrid({0, 0, 0}, 3, 3);
    EXPECT_EQ(shared.size(), 9u);
    for (const auto& ref : old) {
        ASSERT_TRUE(ref.IsAlive());
        EXPECT_EQ(std::count(shared.begin(), shared.end(), ref.Get()), 0);
    }
    // Running one frame completes the destruction of the old nodes. The checks after it make sure
    // that the nine new ones are left alone.
    Frames(1);
    for (const auto& ref : old)
        EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(shared.size(), 9u);
    EXPECT_EQ(shared[0]->Position(), P(0, 0, 0));
}

TEST_F(BoardGridTest, ColliderDepthFollowsTheTileNumber) {
    GridManager* grid = MakeGridManager();
    grid->GenerateGrid({-0.5f, 0.5f, 0}, 2, 2);
    GridNode* node = grid->Nodes[0];
    ASSERT_NE(node->boxCollider, nullptr);

    // Out of shape to start with, so that the empty sizing shows.
    node->boxCollider->size = P(3, 3, 3);
    // Both values are set wrong, because a node that already had the empty shape would pass even
    // if the call did nothing.
    node->boxCollider->center = P(1, 1, 1);
    node->SetupCollider();
    EXPECT_EQ(node->boxCollider->size, P(1, 1, 0.05f));
    EXPECT_EQ(node->boxCollider->center, P(0, 0, 0));

    struct Case {
        int number;
        float depth;
    };
    // The depth is 0.85 + 0.15 * number, so number 5 gives 0.85 + 0.75 = 1.6 and number 10 gives
    // 2.35.
    for (const Case& c : std::vector<Case>{{1, 1.0f}, {3, 1.3f}, {5, 1.6f}, {10, 2.35f}}) {
        node->SetTile(MakeTile(c.number, node->Position()));
        // The resize is requested by message instead of a direct SetupCollider call, so this also
        // covers that the nodes listen for it.
        tilerise::Messenger::Broadcast(tilerise::Message::OnUpdateColliders);
        EXPECT_FLOAT_EQ(node->boxCollider->size.x, 1.0f);
        EXPECT_FLOAT_EQ(node->boxCollider->size.y, 1.0f);
        EXPECT_FLOAT_EQ(node->boxCollider->size.z, c.depth) << c.number;
        // Shifting the centre by half the depth keeps one face at z = 0 and lets the box grow
        // towards negative z: a depth of 1.6 puts the centre at -0.8.
        EXPECT_FLOAT_EQ(node->boxCollider->center.z, -c.depth / 2.0f) << c.number;
        EXPECT_EQ(node->boxCollider->center.x, 0.0f);
    }
    // Every node of the list is sized, the empty ones thin.
    EXPECT_EQ(grid->Nodes[3]->boxCollider->size, P(1, 1, 0.05f));
}

TEST_F(BoardGridTest, ANodeTracesAsItsPlanarPositionWithShortFloats) {
    GridManager* grid = MakeGridManager();
    grid->GenerateGrid({-0.5f, 0.5f, 0}, 2, 2);
    tilerise::Messenger::Broadcast<GridNode*, int>(tilerise::Message::OnGridUpdate, grid->Nodes[0],
                                                   4);
    ASSERT_EQ(broadcasts.size(), 1u);
    // The node is written as its x and y alone, with z dropped, followed by the plain integer
    // argument.
    EXPECT_EQ(broadcasts[0].args.dump(), R"([{"node":[-0.5,0.5]},4])");
}

}  // namespace
}  // namespace tilerise_test
