/*
 * Checks the merge planning on small boards drawn as rows of numbers, from a single group search
 * up to whole cascades. A search yields a group with distances and layers; flights empty those
 * layers into the origin; a tap chain repeats raise, search and flight on one tile; a cascade does
 * the same in waves from the landed cells. The planners take a board and return the resulting one,
 * which the tests compare with a drawn board. Order matters throughout, because members, layers
 * and flights are compared as sequences.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "model/merge_rules.hpp"
#include "model_boards.hpp"

namespace model_test {
namespace {

using tilerise::model::Cascade;
using tilerise::model::CascadeWave;
using tilerise::model::ChainLink;
using tilerise::model::FindGroup;
using tilerise::model::FindWave;
using tilerise::model::Flight;
using tilerise::model::FlightPlan;
using tilerise::model::Group;
using tilerise::model::GroupMember;
using tilerise::model::PlanCascade;
using tilerise::model::PlanFlights;
using tilerise::model::PlanTapChain;
using tilerise::model::RaiseTapped;
using tilerise::model::RuleParams;
using tilerise::model::TapChain;

// A cell by column and row from the top-left.
struct At {
    // Column comes before row, while the drawn boards are indexed row first: {2, 0} is the third
    // number of the top row.
    int c = 0;
    int r = 0;
};

// A group merges when it has more tiles than numberToMerge, the origin included. At 2 a pair stays
// and three merge; at 0 a lone tile already counts as a merging group.
RuleParams Threshold(int numberToMerge) {
    RuleParams params;
    params.numberToMerge = numberToMerge;
    return params;
}

// Translates drawn positions into the board's cell indices and keeps the given order, so comparing
// with the result checks the order of discovery too.
std::vector<GroupMember> Members(const GridBoard& g, const std::vector<std::pair<At, int>>& cells) {
    std::vector<GroupMember> out;
    for (const auto& [at, distance] : cells)
        out.push_back({g.Cell(at.c, at.r), distance});
    return out;
}

std::vector<int> Cells(const GridBoard& g, const std::vector<At>& cells) {
    std::vector<int> out;
    for (const At& at : cells)
        out.push_back(g.Cell(at.c, at.r));
    return out;
}

// --- group search ------------------------------------------------------------

struct GroupCase {
    // The helpers turn the coordinates of a row into cell indices, so the table can be read
    // against its picture without knowing how the board numbers its cells.
    std::string name;
    friend void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }
    Rows rows;
    At origin;
    int numberToMerge;
    std::vector<std::pair<At, int>> members;  // in the order found
    bool merges;
};

// The ring shows the order of a breadth-first search. From the top-left corner the right and lower
// neighbours are found at distance 1; the right one then finds {2, 0} and the lower one {0, 2},
// both at 2. The two arms go on in turn until they meet at {2, 2}, at distance 4. The members
// column lists the origin first, at distance 0, even for a group that doesn't merge.
const GroupCase kGroups[] = {
    {"OriginAlone", {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}, {1, 1}, 2, {{{1, 1}, 0}}, false},
    {"OriginAloneMergesAtThresholdZero",
     {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}},
     {1, 1},
     0,
     {{{1, 1}, 0}},
     true},
    // Empty cells are no number: they never group, not even with each other.
    {"EmptyOriginNeverMerges", {{0, 0}, {0, 0}}, {0, 0}, 0, {{{0, 0}, 0}}, false},
    // Distance is the path inside the group: round the ring, not across it.
    {"RingAroundADifferentCentre",
     {{5, 5, 5}, {5, 1, 5}, {5, 5, 5}},
     {0, 0},
     2,
     {{{0, 0}, 0},
      {{1, 0}, 1},
      {{0, 1}, 1},
      {{2, 0}, 2},
      {{0, 2}, 2},
      {{2, 1}, 3},
      {{1, 2}, 3},
      {{2, 2}, 4}},
     true},
    {"LShapeFromTheFoot",
     {{3, 1, 1}, {3, 1, 1}, {3, 3, 3}},
     {2, 2},
     3,
     {{{2, 2}, 0}, {{1, 2}, 1}, {{0, 2}, 2}, {{0, 1}, 3}, {{0, 0}, 4}},
     true},
    // The ring comes in the centre's link order (left, right, up, down), the
    // corners as each ring cell in turn reaches them.
    {"SweepFollowsFoundOrderThenLinkOrder",
     {{4, 4, 4}, {4, 4, 4}, {4, 4, 4}},
     {1, 1},
     2,
     {{{1, 1}, 0},
      {{0, 1}, 1},
      {{2, 1}, 1},
      {{1, 0}, 1},
      {{1, 2}, 1},
      {{0, 0}, 2},
      {{0, 2}, 2},
      {{2, 0}, 2},
      {{2, 2}, 2}},
     true},
    {"PairMergesAtThresholdOne", {{2, 2}, {1, 3}}, {0, 0}, 1, {{{0, 0}, 0}, {{1, 0}, 1}}, true},
    {"PairStaysAtThresholdTwo", {{2, 2}, {1, 3}}, {0, 0}, 2, {{{0, 0}, 0}, {{1, 0}, 1}}, false},
    {"ThreeStayAtThresholdThree",
     {{3, 3}, {3, 1}},
     {0, 0},
     3,
     {{{0, 0}, 0}, {{1, 0}, 1}, {{0, 1}, 1}},
     false},
    {"FourMergeAtThresholdThree",
     {{3, 3}, {3, 3}},
     {1, 1},
     3,
     {{{1, 1}, 0}, {{0, 1}, 1}, {{1, 0}, 1}, {{0, 0}, 2}},
     true},
};

// The parameterised runs are registered with the prefix Boards/, so the plain tests below can use
// the same suite name without sharing this class.
class GroupSearch : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupSearch, FindsTheGroupBreadthFirstWithItsDistances) {
    const GroupCase& c = GetParam();
    const GridBoard g(c.rows);
    const Group group =
        FindGroup(g.board, g.Cell(c.origin.c, c.origin.r), Threshold(c.numberToMerge));
    EXPECT_EQ(group.members, Members(g, c.members));
    EXPECT_EQ(group.merges, c.merges);
    EXPECT_EQ(group.Origin(), g.Cell(c.origin.c, c.origin.r));
}

INSTANTIATE_TEST_SUITE_P(Boards, GroupSearch, ::testing::ValuesIn(kGroups),
                         [](const auto& p) { return p.param.name; });

TEST(GroupSearch, LinkOrderDecidesWhoIsFoundFirst) {
    // The board is not const here because its neighbour lists are rewritten. The search must
    // follow those lists and not the coordinates.
    GridBoard g({{4, 4, 4}, {4, 4, 4}, {4, 4, 4}});
    // The centre linked down, up, right, left; the lower ring cell reaches its
    // corners right to left.
    g.board.neighbours[static_cast<std::size_t>(g.Cell(1, 1))] =
        Cells(g, {{1, 2}, {1, 0}, {2, 1}, {0, 1}});
    g.board.neighbours[static_cast<std::size_t>(g.Cell(1, 2))] = Cells(g, {{2, 2}, {0, 2}, {1, 1}});

    // The lower cell is now found first, so its corners {2, 2} and {0, 2} come before those of the
    // upper cell. The upper cell keeps its default links and still finds left before right.
    const Group group = FindGroup(g.board, g.Cell(1, 1), Threshold(2));
    EXPECT_EQ(group.members, Members(g, {{{1, 1}, 0},
                                         {{1, 2}, 1},
                                         {{1, 0}, 1},
                                         {{2, 1}, 1},
                                         {{0, 1}, 1},
                                         {{2, 2}, 2},
                                         {{0, 2}, 2},
                                         {{0, 0}, 2},
                                         {{2, 0}, 2}}));
}

// Layers group the members by distance, farthest first, which is the order in which they fly in.
// Inside a layer the order of discovery is kept, and the origin forms the last layer by itself.
TEST(GroupSearch, LayersRunFromTheFarthestInToTheOrigin) {
    const GridBoard square({{4, 4, 4}, {4, 4, 4}, {4, 4, 4}});
    EXPECT_EQ(FindGroup(square.board, square.Cell(1, 1), Threshold(2)).layers,
              (std::vector<std::vector<int>>{Cells(square, {{0, 0}, {0, 2}, {2, 0}, {2, 2}}),
                                             Cells(square, {{0, 1}, {2, 1}, {1, 0}, {1, 2}}),
                                             Cells(square, {{1, 1}})}));

    const GridBoard ring({{5, 5, 5}, {5, 1, 5}, {5, 5, 5}});
    const Group around = FindGroup(ring.board, ring.Cell(0, 0), Threshold(2));
    // A greatest distance of 4 gives five layers, since distance 0 has its own.
    EXPECT_EQ(around.GreatestDistance(), 4);
    EXPECT_EQ(around.layers, (std::vector<std::vector<int>>{
                                 Cells(ring, {{2, 2}}), Cells(ring, {{2, 1}, {1, 2}}),
                                 Cells(ring, {{2, 0}, {0, 2}}), Cells(ring, {{1, 0}, {0, 1}}),
                                 Cells(ring, {{0, 0}})}));

    // One tile doesn't merge at threshold 2, yet its layers are still filled in: a single layer
    // holding the origin.
    const GridBoard lone({{1, 2}});
    EXPECT_EQ(FindGroup(lone.board, 0, Threshold(2)).layers, (std::vector<std::vector<int>>{{0}}));
}

// --- flights -----------------------------------------------------------------

struct FlightCase {
    std::string name;
    friend void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }
    Rows rows;
    At origin;
    // The outer list runs parallel to the group's layers. The last entry is empty in each case
    // because the origin stays where it is.
    std::vector<std::vector<std::pair<At, At>>> flights;  // per layer: from, to
    Rows after;
};

// In the line of three, the far tile's first link is the middle cell, which still shows a 4, so it
// moves one cell and not straight to the origin. The middle tile leaves with the next layer. The
// origin keeps its number: raising it is not part of the flights.
const FlightCase kFlights[] = {
    {"LineOfThreeOneCellALayer",
     {{4, 4, 4}},
     {0, 0},
     {{{{2, 0}, {1, 0}}}, {{{1, 0}, {0, 0}}}, {}},
     {{4, 0, 0}}},
    // The bottom-left tile's first link is the bottom-right cell, whose tile
    // left in the layer before: it aims at the origin above it instead.
    {"ATileAimsPastACellThatHasAlreadyLeft",
     {{3, 3}, {3, 3}},
     {0, 0},
     {{{{1, 1}, {0, 1}}}, {{{1, 0}, {0, 0}}, {{0, 1}, {0, 0}}}, {}},
     {{3, 0}, {0, 0}}},
    // A neighbour showing another number is passed over for the next link.
    {"ADifferentNumberIsPassedOver",
     {{4, 1}, {4, 1}, {4, 1}},
     {0, 0},
     {{{{0, 2}, {0, 1}}}, {{{0, 1}, {0, 0}}}, {}},
     {{4, 1}, {0, 1}, {0, 1}}},
    {"ALoneOriginFliesNothing", {{1, 2}}, {0, 0}, {{}}, {{1, 2}}},
};

class FlightPlanning : public ::testing::TestWithParam<FlightCase> {};

TEST_P(FlightPlanning, EachTileFliesToItsFirstMatchingNeighbourAsTheLayersLeave) {
    const FlightCase& c = GetParam();
    const GridBoard g(c.rows);
    // At threshold 0 even the lone origin is a merging group, so flights are planned from a
    // merging group in each case.
    const Group group = FindGroup(g.board, g.Cell(c.origin.c, c.origin.r), Threshold(0));
    const FlightPlan plan = PlanFlights(g.board, group);

    std::vector<std::vector<Flight>> expected;
    for (const auto& layer : c.flights) {
        std::vector<Flight> flights;
        for (const auto& [from, to] : layer)
            flights.push_back({g.Cell(from.c, from.r), g.Cell(to.c, to.r)});
        expected.push_back(std::move(flights));
    }
    // Layers without flights must be present as empty lists, or the two sequences would differ in
    // length.
    EXPECT_EQ(plan.layers, expected);
    EXPECT_EQ(g.RowsOf(plan.after), c.after);
}

INSTANTIATE_TEST_SUITE_P(Boards, FlightPlanning, ::testing::ValuesIn(kFlights),
                         [](const auto& p) { return p.param.name; });

// --- the tap chain -----------------------------------------------------------

struct ChainCase {
    std::string name;
    friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }
    Rows rows;
    At tapped;
    int numberToMerge;
    // The last raise, which merges nothing, is listed too, so this column is one longer than the
    // number of merges and as long as the sizes.
    std::vector<int> numbers;  // what the tapped tile shows after each raise
    std::vector<int> sizes;    // its group at that number
    Rows after;
};

// In ThresholdOneMergesAPair the tapped 1 becomes 2 and takes in the 2 below it, then becomes 3.
// The other 3 touches it only at a corner, which is no link, so the chain stops at size 1. Where
// nothing merges at all, the tapped tile still keeps its raised number.
const ChainCase kChains[] = {
    {"NextToOneEqualTileMergesNothing",
     {{1, 4, 1}, {2, 3, 2}, {1, 2, 1}},
     {1, 1},
     2,
     {4},
     {2},
     {{1, 4, 1}, {2, 4, 2}, {1, 2, 1}}},
    // The raised 2 joins three 3s; the 4 it becomes meets two 4s; the 5 after
    // that touches a single 5 and the chain stops.
    {"TwoMergesThenAStop",
     {{3, 3, 4}, {3, 2, 4}, {1, 5, 1}},
     {1, 1},
     2,
     {3, 4, 5},
     {4, 3, 2},
     {{0, 0, 0}, {0, 5, 0}, {1, 5, 1}}},
    {"ThresholdOneMergesAPair", {{1, 1}, {2, 3}}, {0, 0}, 1, {2, 3}, {2, 1}, {{3, 1}, {0, 3}}},
    {"ThresholdThreeNeedsFour",
     {{1, 2, 2}, {2, 0, 0}},
     {0, 0},
     3,
     {2, 3},
     {4, 1},
     {{3, 0, 0}, {0, 0, 0}}},
};

class TapChainPlanning : public ::testing::TestWithParam<ChainCase> {};

TEST_P(TapChainPlanning, RaisesMergesAndRaisesAgainWhileTheTileMatches) {
    const ChainCase& c = GetParam();
    const GridBoard g(c.rows);
    const TapChain chain =
        PlanTapChain(g.board, g.Cell(c.tapped.c, c.tapped.r), Threshold(c.numberToMerge));

    std::vector<int> numbers;
    std::vector<int> sizes;
    for (const ChainLink& link : chain.links) {
        numbers.push_back(link.number);
        sizes.push_back(link.group.Size());
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(sizes, c.sizes);
    // One link is the raise that ended the chain: the numbers 3, 4, 5 stand for two merges.
    EXPECT_EQ(chain.Merges(), static_cast<int>(c.numbers.size()) - 1);
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(chain.links.empty());
    EXPECT_FALSE(chain.links.back().group.merges);
    // Every tile of a merging group but the tapped one flies in, none twice.
    for (std::size_t i = 0; i < chain.flights.size(); ++i) {
        // The flights are counted over all layers of one merge. A group of 4 must give 3 flights;
        // more would mean a tile flew twice, fewer that one was left behind.
        std::size_t flown = 0;
        for (const auto& layer : chain.flights[i].layers)
            flown += layer.size();
        EXPECT_EQ(flown, static_cast<std::size_t>(sizes[i] - 1)) << "merge " << i;
    }
    EXPECT_EQ(g.RowsOf(chain.after), c.after);
}

INSTANTIATE_TEST_SUITE_P(Boards, TapChainPlanning, ::testing::ValuesIn(kChains),
                         [](const auto& p) { return p.param.name; });

// The tapped cell still shows 2 on the board while the search looks for 3s. The origin therefore
// has to count by its raised number and not by what the board holds, or the group would not
// include the two 3s of the top row.
TEST(TapChainPlanning, ARaiseIsSearchedAtTheNewNumberOnTheBoardBeforeIt) {
    const GridBoard g({{3, 3, 1}, {2, 1, 1}});
    const ChainLink link = RaiseTapped(g.board, g.Cell(0, 1), Threshold(2));
    EXPECT_EQ(link.number, 3);
    EXPECT_EQ(link.group.members, Members(g, {{{0, 1}, 0}, {{0, 0}, 1}, {{1, 0}, 2}}));
    EXPECT_TRUE(link.group.merges);
    EXPECT_EQ(g.board.Number(g.Cell(0, 1)), 2);  // the board handed in is left alone
}

// --- the cascade -------------------------------------------------------------

struct WaveExpectation {
    // The cells a search was really started from, which leaves out landed cells that an earlier
    // group of the wave had already taken in.
    std::vector<At> searched;
    std::vector<At> origins;
    std::vector<int> sizes;
    // The longest path over the merging groups of the wave, not a sum over them.
    int greatestDistance;
};

struct CascadeCase {
    std::string name;
    friend void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.name; }
    Rows rows;
    // The order matters: where two landed cells share a group, the one listed first becomes its
    // origin and is where the raised tile ends up.
    std::vector<At> landed;
    std::vector<WaveExpectation> waves;
    Rows after;
};

// In ARaisedOriginMergesAgain three 2s become a 3 at {1, 0}, which joins the two 3s below and
// becomes a 4. The 4 in the bottom row is not adjacent, so the cascade ends, and the search that
// finds nothing adds no wave to the list. No tile drops into the emptied cells, as falling is
// planned separately.
const CascadeCase kCascades[] = {
    // Both landed 2s are in one group: the first is its origin, the second is
    // already seen and neither searched nor merged again.
    {"TwoLandedCellsInOneGroupMergeOnce",
     {{1, 3, 1}, {2, 2, 2}},
     {{0, 1}, {2, 1}},
     {{{{0, 1}}, {{0, 1}}, {3}, 2}},
     {{1, 3, 1}, {3, 0, 0}}},
    // A group of 2s and a column of 5s merge in the same wave; the landed cell
    // between them is already in the 2s' group.
    {"TwoGroupsSideBySide",
     {{2, 2, 5}, {2, 1, 5}, {1, 3, 5}},
     {{0, 0}, {1, 0}, {2, 0}},
     {{{{0, 0}, {2, 0}}, {{0, 0}, {2, 0}}, {3, 3}, 2}},
     {{3, 0, 6}, {0, 1, 0}, {1, 3, 0}}},
    // The 2s merge into a 3 that meets two 3s: a second wave from the raised cell.
    {"ARaisedOriginMergesAgain",
     {{2, 2, 1}, {2, 3, 3}, {1, 4, 1}},
     {{1, 0}},
     {{{{1, 0}}, {{1, 0}}, {3}, 2}, {{{1, 0}}, {{1, 0}}, {3}, 2}},
     {{0, 4, 1}, {0, 0, 0}, {1, 4, 1}}},
    {"NothingMerges", {{1, 2}, {3, 1}}, {{0, 1}, {1, 1}}, {}, {{1, 2}, {3, 1}}},
};

class CascadePlanning : public ::testing::TestWithParam<CascadeCase> {};

TEST_P(CascadePlanning, MergesWhatTheLandedTilesTouchWaveAfterWave) {
    const CascadeCase& c = GetParam();
    const GridBoard g(c.rows);
    // At threshold 2 a group needs three tiles, which is the size of each merging group in the
    // table.
    const Cascade cascade = PlanCascade(g.board, Cells(g, c.landed), Threshold(2));

    // Fatal, because the loop below indexes both lists by the expected count.
    ASSERT_EQ(cascade.waves.size(), c.waves.size());
    for (std::size_t i = 0; i < c.waves.size(); ++i) {
        // Failures inside the loop are reported with the number of their wave.
        SCOPED_TRACE("wave " + std::to_string(i));
        const CascadeWave& wave = cascade.waves[i];
        const WaveExpectation& expected = c.waves[i];
        EXPECT_EQ(wave.searched, Cells(g, expected.searched));
        std::vector<int> origins;
        std::vector<int> sizes;
        // Groups come in the order of their searches, so origins and sizes can be compared by
        // position.
        for (const Group& group : wave.merges) {
            origins.push_back(group.Origin());
            sizes.push_back(group.Size());
        }
        EXPECT_EQ(origins, Cells(g, expected.origins));
        EXPECT_EQ(sizes, expected.sizes);
        EXPECT_EQ(wave.greatestDistance, expected.greatestDistance);
    }
    EXPECT_EQ(g.RowsOf(cascade.after), c.after);
}

INSTANTIATE_TEST_SUITE_P(Boards, CascadePlanning, ::testing::ValuesIn(kCascades),
                         [](const auto& p) { return p.param.name; });

// FindWave returns its wave even when nothing merges, while the cascade above records none for
// such a board. The cell {0, 1} is listed twice and searched once, since its first search has
// already marked it as seen.
TEST(CascadePlanning, AWaveThatMergesNothingStillSearchesEveryUnseenLandedCell) {
    const GridBoard g({{1, 2}, {3, 1}});
    const CascadeWave wave = FindWave(g.board, Cells(g, {{0, 1}, {1, 1}, {0, 1}}), Threshold(2));
    EXPECT_EQ(wave.searched, Cells(g, {{0, 1}, {1, 1}}));
    EXPECT_TRUE(wave.merges.empty());
    // With no merging group the distance stays 0, although two groups of one tile were searched.
    EXPECT_EQ(wave.greatestDistance, 0);
}

}  // namespace
}  // namespace model_test
