// The soak's checker on hand-made boards: a sound one passes, and each way of
// breaking one is named.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "gameflow/player_progress.hpp"
#include "host/board_invariants.hpp"
#include "rules/score_manager.hpp"
#include "rules/tap_manager.hpp"
#include "unit/board/board_fixture.hpp"

namespace tilerise_test {
namespace {

namespace inv = tilerise::host::invariant;
using tilerise::host::BrokenInvariant;
using tilerise::host::CheckBoard;

// Keeps the order of the findings, so comparisons with an expected list check the order too.
std::vector<std::string> Names(const std::vector<BrokenInvariant>& found) {
    std::vector<std::string> names;
    for (const auto& b : found)
        names.push_back(b.name);
    return names;
}

// A settled 3 x 3 board: every cell holds a tile of its own, taken from a pool
// stocked with exactly one tile per cell.
class InvariantBoardTest : public BoardTest {
  public:
    // The break table below reaches in.
    using BoardTest::MakeTile;
    using BoardTest::theme;
    using BoardTest::world;

    void SetUp() override {
        BoardTest::SetUp();
        grid = MakeGridManager();
        pool = world.Build([&] {
            rt::GameObject* go = world.CreateGameObject("ObjectPooler");
            auto* p = go->AddComponent<ObjectPooler>();
            // Nine is the number of cells on the 3 x 3 board, so the tiles placed below use up the
            // whole stock and one more request has to grow the pool.
            p->AmountToPool = 9;
            return p;
        });
        // The grid is centred on the origin, so its nodes stand at -1, 0 and 1 on both axes. The
        // cases below address them by those coordinates.
        ASSERT_NE(grid->GenerateGrid(glm::vec3(0.0f), 3, 3), nullptr);
        ASSERT_EQ(grid->Nodes.size(), 9u);
        int level = 0;
        for (GridNode* node : grid->Nodes) {
            // The tile is requested at the node's own position, because a tile standing elsewhere
            // would already break a rule before the test begins.
            Tile* tile = pool->GetPooledObject(node->Position())->GetComponent<Tile>();
            tile->InitMaterial(level++ % 4);
            node->SetTile(tile);
        }
    }

    // The cases use the result without a null check, so the coordinates must be those of a node on
    // the board.
    GridNode* NodeAt(float x, float y) {
        return GridManager::NodeInPosition(grid->Nodes, glm::vec3(x, y, 0.0f));
    }

    // With full set, an empty cell counts as broken too; without it, gaps are allowed.
    std::vector<BrokenInvariant> Check(bool full = true) {
        return CheckBoard(grid->Nodes, *pool, full);
    }

    GridManager* grid = nullptr;
    ObjectPooler* pool = nullptr;
};

TEST_F(InvariantBoardTest, ASettledBoardBreaksNothing) {
    auto found = Check();
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(found.empty()) << found.front().detail;
}

// One way to damage the settled board and the names it must produce, in the order the checker
// reports them. A single act of damage can break two rules.
struct BreakCase {
    const char* what;
    std::function<void(InvariantBoardTest&)> breakIt;
    std::vector<std::string> expected;
    bool full = true;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.what;
}

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class InvariantBreakTest : public InvariantBoardTest,
                           public ::testing::WithParamInterface<BreakCase> {};

TEST_P(InvariantBreakTest, IsNamed) {
    const BreakCase& c = GetParam();
    c.breakIt(*this);
    auto found = Check(c.full);
    // An exact comparison: the damage must be named, and nothing else may be reported along with
    // it.
    EXPECT_EQ(Names(found), c.expected);
    for (const auto& b : found)
        EXPECT_FALSE(b.detail.empty());
}

const BreakCase kBreaks[] = {
    {"two nodes hold one tile",
     [](InvariantBoardTest& t) {
         // The corner's own tile is gone; it shares its neighbour's.
         t.NodeAt(-1, 1)->GetTile()->gameObject().SetActive(false);
         // The shared tile stands at (0, 1), so for the node at (-1, 1) it is out of place, and
         // two nodes now hold it. That is why this case expects two names.
         t.NodeAt(-1, 1)->SetTile(t.NodeAt(0, 1)->GetTile());
     },
     {inv::kTileOnItsNode, inv::kTileOnOneNode}},
    {"an active tile on no node",
     [](InvariantBoardTest& t) { t.pool->GetPooledObject(glm::vec3(5.0f, 5.0f, 0.0f)); },
     {inv::kTileOnOneNode}},
    {"a node holds a tile that went back to the pool",
     [](InvariantBoardTest& t) { t.NodeAt(1, -1)->GetTile()->gameObject().SetActive(false); },
     {inv::kNodeTileInUse}},
    {"a node holds a tile from outside the pool",
     [](InvariantBoardTest& t) {
         // The replaced tile is put away first; left active, it would be a tile on no node and add
         // a second finding.
         t.NodeAt(0, 0)->GetTile()->gameObject().SetActive(false);
         t.NodeAt(0, 0)->SetTile(t.MakeTile(2));
     },
     {inv::kNodeTileInUse}},
    {"a tile stands off its node",
     [](InvariantBoardTest& t) {
         // Half a cell above its node, which still holds it.
         t.NodeAt(1, 0)->GetTile()->transform().SetPosition(glm::vec3(1.0f, 0.5f, 0.0f));
     },
     {inv::kTileOnItsNode}},
    {"a one-way neighbour link",
     [](InvariantBoardTest& t) {
         auto& list = t.NodeAt(0, 0)->Neighbours;
         // The node at (1, 0) keeps its link back, which makes the pair one-sided. The link must
         // exist beforehand, as erasing end() is undefined.
         list.erase(std::find(list.begin(), list.end(), t.NodeAt(1, 0)));
     },
     {inv::kNeighboursSymmetric}},
    {"a node lists itself",
     [](InvariantBoardTest& t) { t.NodeAt(0, 0)->Neighbours.push_back(t.NodeAt(0, 0)); },
     {inv::kNeighboursSymmetric}},
    {"a link across the board",
     [](InvariantBoardTest& t) {
         // Linked in both directions, so the pair is symmetric and it is the distance between
         // opposite corners that breaks the rule.
         t.NodeAt(-1, -1)->Neighbours.push_back(t.NodeAt(1, 1));
         t.NodeAt(1, 1)->Neighbours.push_back(t.NodeAt(-1, -1));
     },
     {inv::kNeighboursSymmetric}},
    {"a second node on a cell",
     [](InvariantBoardTest& t) {
         // At (0.2, 0.2) the new node is not exactly on the centre node, yet it counts as the same
         // cell. It holds no tile, so the case turns the full check off to keep the empty cell out
         // of the result.
         rt::GameObject* go = t.theme->GridNodePrefab.Instantiate(
             t.world, glm::vec3(0.2f, 0.2f, 0.0f), glm::quat(1, 0, 0, 0));
         t.grid->Nodes.push_back(go->GetComponent<GridNode>());
     },
     {inv::kDistinctCells},
     /*full=*/false},
    {"a node listed twice",
     [](InvariantBoardTest& t) { t.grid->Nodes.push_back(t.grid->Nodes.front()); },
     {inv::kDistinctCells}},
    {"an empty cell in play",
     [](InvariantBoardTest& t) {
         // Both steps are needed to make a plain gap: a tile left active would be on no node, and
         // a node left pointing at it would hold a tile that is back in the pool.
         t.NodeAt(0, 1)->GetTile()->gameObject().SetActive(false);
         t.NodeAt(0, 1)->SetTile(nullptr);
     },
     {inv::kBoardFull}},
    {"the pool grew past the board",
     [](InvariantBoardTest& t) { t.pool->GetPooledObject(glm::vec3(0.0f))->SetActive(false); },
     {inv::kPoolBound}},
};

INSTANTIATE_TEST_SUITE_P(Board, InvariantBreakTest, ::testing::ValuesIn(kBreaks),
                         [](const ::testing::TestParamInfo<BreakCase>& param) {
                             // Spaces and punctuation are dropped because gtest does not accept
                             // them in names. No index is added here, so the descriptions must
                             // stay distinct once stripped.
                             std::string name;
                             for (char ch : std::string(param.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

// What the bus announced is what the managers hold.
TEST_F(InvariantBoardTest, EnergyAndScoreAreComparedWithTheLastAnnouncement) {
    auto* taps = world.Build(
        [&] { return world.CreateGameObject("TapManager")->AddComponent<tilerise::TapManager>(); });
    // The score is static state shared by the tests in this process, so it is reset before use and
    // again at the end.
    tilerise::ScoreManager::ResetForTests();
    tilerise::host::InvariantChecker checker;
    // Nothing has been announced yet, so there is nothing to compare the managers with.
    EXPECT_TRUE(checker.CheckScene().empty());

    // The checker is told of broadcasts by hand, and the comparison waits for CheckScene, so it
    // does not matter that the announcement comes before the manager holds the value.
    checker.OnBroadcast("OnTapUpdate", nlohmann::ordered_json::array({4}));
    taps->SetEnergyLeft(4);
    tilerise::ScoreManager::SetScore(60);
    checker.OnBroadcast("OnScoreChanged", nlohmann::ordered_json::array({60, 60, 60}));
    EXPECT_TRUE(checker.CheckScene().empty()) << checker.CheckScene().front().detail;

    taps->SetEnergyLeft(7);
    checker.OnBroadcast("OnScoreChanged", nlohmann::ordered_json::array({50, 60, 60}));
    // Energy is now 7 against the announced 4, and the score is still 60 against the announced 50.
    // Both are reported, energy first.
    EXPECT_EQ(Names(checker.CheckScene()),
              (std::vector<std::string>{inv::kEnergyAnnounced, inv::kScoreAnnounced}));
    tilerise::ScoreManager::ResetForTests();
}

TEST_F(InvariantBoardTest, AnEmptyCellIsOnlyABreakInPlay) {
    NodeAt(0, 1)->GetTile()->gameObject().SetActive(false);
    NodeAt(0, 1)->SetTile(nullptr);
    // The same board is checked twice, so the difference in the result comes from the flag alone.
    EXPECT_TRUE(Check(/*full=*/false).empty());
    auto found = Check(/*full=*/true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].detail, "the cell at (0, 1) is empty");
}

TEST_F(InvariantBoardTest, RepeatedCasesOfOneRuleMakeOneEntry) {
    for (GridNode* node : grid->Nodes)
        node->GetTile()->transform().SetPosition(node->Position() + glm::vec3(0.0f, 0.3f, 0.0f));
    // All nine tiles are off by 0.3, which makes one entry that describes a case and counts the
    // other eight.
    auto found = Check();
    ASSERT_EQ(Names(found), std::vector<std::string>{inv::kTileOnItsNode});
    EXPECT_NE(found[0].detail.find("and 8 more"), std::string::npos) << found[0].detail;
}

TEST(InvariantSave, ARecordWithABoardRoundTrips) {
    tilerise::PlayerProgress progress;
    progress.score = 1234;
    progress.bestScore = 5678;
    // Values such as 0.1f and a third of 1.0e9 have no short exact decimal form, so writing them
    // with too few digits would show up as a difference. The negative tap count must come back
    // unchanged as well.
    progress.LTV_RichEvent = 0.1f;
    progress.RVLastWatchTime = 1.0e9 / 3.0;
    progress.appQuitTime = 1063000000.123;
    progress.isLevelSaved = true;
    progress.gameData = std::make_shared<tilerise::GameData>();
    progress.gameData->TapsLeft = -3;
    progress.gameData->Tiles.push_back({glm::vec3(-2.0f, 2.5f, 0.0f), 7});
    auto broken = tilerise::host::CheckSaveRoundTrip(progress);
    EXPECT_FALSE(broken.has_value()) << broken->detail;
}

TEST(InvariantSave, AValueTheFileCannotHoldIsCaught) {
    // A saved tile that could not be read back is dropped: the board would lose it.
    tilerise::PlayerProgress progress;
    progress.gameData = std::make_shared<tilerise::GameData>();
    progress.gameData->Tiles.push_back({glm::vec3(0.5f, 0.5f, 0.0f), 0});
    auto broken = tilerise::host::CheckSaveRoundTrip(progress);
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->name, inv::kSaveRoundTrip);
    // The detail gives the path of the field that differs, which leads a reader of the failure
    // straight to the lost tile.
    EXPECT_NE(broken->detail.find("/gameData/Tiles"), std::string::npos) << broken->detail;
}

}  // namespace
}  // namespace tilerise_test
