/*
 * Exercises how tiles enter and leave the board: the opening fill, the tutorial boards, random
 * draws, clearing of low numbers, refills and restored saves. Tests lay out a board, call the
 * spawn manager directly or send the message it listens to, then check the cells, the pool and the
 * recorded broadcasts. Numbers in boards are those shown on tiles, while CalculateRandomNumber
 * returns values one lower. Animated steps are checked at two moments, just before and just after
 * they should finish.
 */
#include <set>

#include "board/runtime_random.hpp"
#include "model/spawn_rules.hpp"
#include "rules_fixture.hpp"

namespace rules_test {
namespace {

class SpawnManagerTest : public RulesTest {
  protected:
    // Counts through the nodes rather than the pool, so a tile that has left its cell but is still
    // animating is not included.
    int CountShowing(int number) const {
        int n = 0;
        for (GridNode* node : grid->Nodes) {
            if (node->GetTile() != nullptr && node->GetTile()->Number == number) ++n;
        }
        return n;
    }
};

TEST_F(SpawnManagerTest, OpeningBoardHasOneThree) {
    // Several seeds are tried because the single 3 must hold whatever the other draws give.
    for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
        rt::Random::InitState(seed);
        BuildScene(5, 6);
        // A leftover value from an earlier game; filling the board has to bring it back to 3.
        spawn->BiggestNumber = 9;
        broadcasts.clear();
        spawn->SpawnTiles();
        EXPECT_EQ(CountShowing(3), 1) << "seed " << seed;
        // A 5 by 6 board has 30 cells, so one 3 leaves 29 for the 1s and 2s.
        EXPECT_EQ(CountShowing(1) + CountShowing(2), 29) << "seed " << seed;
        EXPECT_EQ(spawn->BiggestNumber, 3);
        EXPECT_EQ(Names({"OnUpdateColliders"}).size(), 1u);
        EXPECT_TRUE(Names({"EnableInput", "DisableInput"}).empty());
    }
}

TEST_F(SpawnManagerTest, FirstTutorialBoardReadsTwoTwoTwoOne) {
    BuildScene(2, 2, /*tutorialDone=*/false);
    rt::Prefab mask("RulesTest.Mask", [](rt::World& w, rt::Transform* parent) {
        return w.CreateGameObject("SpriteMask", parent);
    });
    spawn->spriteMask = mask;
    spawn->SpawnFirstTutorial();
    EXPECT_EQ(Board(2, 2), (std::vector<std::vector<int>>{{2, 2}, {2, 1}}));
    // The shared list is now top row first, each row left to right.
    EXPECT_EQ(grid->Nodes, (std::vector<GridNode*>{At(0, 0), At(1, 0), At(0, 1), At(1, 1)}));
    // Comparing addresses shows that the spawner works on the grid's own list, not a copy, which
    // is why its sorting is visible through the grid.
    EXPECT_EQ(&spawn->nodes, &grid->Nodes);
    rt::GameObject* placed = world->Find("SpriteMask");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().position(), glm::vec3(0.48f, -1.18f, -2.0f));

    // Only the 1 takes a tap.
    SilenceGrid();
    Messenger::Broadcast(Message::OnEnergyUpdate, 4);
    // Iterates over a copy, so the loop does not depend on the shared list staying unchanged while
    // taps are handled.
    for (GridNode* node : std::vector<GridNode*>(grid->Nodes))
        tap->CheckTap(HitOn(node));
    // All four nodes were tapped, yet energy fell only from 4 to 3, so a single tap was accepted.
    EXPECT_EQ(tap->EnergyLeft(), 3);
    EXPECT_EQ(ArgsOf("OnGridUpdate"),
              (std::vector<nlohmann::ordered_json>{
                  nlohmann::ordered_json::parse(R"([{"node":[0.5,-0.5]},3])")}));
}

TEST_F(SpawnManagerTest, DrawnValuesCoverTheSpawnRange) {
    struct Case {
        int biggest;
        int lowest;   // shown
        int highest;  // shown
    };
    // With M = 9 the draw runs from 2 up to but excluding 7, shown as 3 to 7. With M = 12 it runs
    // from 3 up to but excluding 10, shown as 4 to 10.
    for (const Case c : {Case{3, 1, 3}, Case{5, 1, 3}, Case{9, 3, 7}, Case{12, 4, 10}}) {
        BuildScene(3, 3);
        SetBoard({{c.biggest, 2, 2}, {2, 2, 2}, {2, 2, 2}});
        std::set<int> shown;
        for (int i = 0; i < 400; ++i)
            shown.insert(spawn->CalculateRandomNumber() + 1);
        EXPECT_EQ(*shown.begin(), c.lowest) << "M = " << c.biggest;
        EXPECT_EQ(*shown.rbegin(), c.highest) << "M = " << c.biggest;
        // With both ends already checked, the size proves that no number between them was missed.
        EXPECT_EQ(static_cast<int>(shown.size()), c.highest - c.lowest + 1) << "M = " << c.biggest;
        EXPECT_EQ(spawn->BiggestNumber, c.biggest);
    }
}

TEST_F(SpawnManagerTest, SmallestNumberIsRedrawnByItsShareOfTheBoard) {
    // M = 3: values 0, 1, 2 (shown 1 to 3). The chance of keeping a 1 is
    // (1/3)(1 - p) / (1 - p/3) with p the share of 1s among the active tiles.
    struct Case {
        std::vector<std::vector<int>> rows;
        double expected;
    };
    // The formula sums repeated attempts: a 1 is drawn with chance 1/3 and kept with chance 1 - p,
    // otherwise the draw starts over. With eight 1s among nine tiles this gives 1/19, about 0.053;
    // with three, p is 1/3 and the result is 0.25.
    const Case cases[] = {
        {{{3, 2, 2}, {2, 2, 2}, {2, 2, 2}}, 1.0 / 3.0},                          // p = 0
        {{{3, 1, 1}, {1, 1, 1}, {1, 1, 1}}, (1.0 / 27.0) / (1.0 - 8.0 / 27.0)},  // p = 8/9
        {{{3, 1, 2}, {1, 2, 1}, {2, 2, 2}}, (1.0 / 3.0) * (2.0 / 3.0) / (1.0 - 1.0 / 9.0)},
    };
    for (const Case& c : cases) {
        BuildScene(3, 3);
        SetBoard(c.rows);
        const int draws = 6000;
        int ones = 0;
        for (int i = 0; i < draws; ++i)
            ones += spawn->CalculateRandomNumber() == 0 ? 1 : 0;
        // Over 6000 draws the standard deviation is about 0.006 at most, so a margin of 0.02
        // leaves more than three of them.
        EXPECT_NEAR(static_cast<double>(ones) / draws, c.expected, 0.02);
    }
}

TEST_F(SpawnManagerTest, SpawnDrawUsesTheRandomSourceAsTheRuleSays) {
    BuildScene(3, 3);
    SetBoard({{9, 3, 4}, {3, 3, 3}, {5, 6, 3}});
    // Replaying the same seed through the pure draw gives the same values and
    // the same number of draws: p is 5 threes out of 9 tiles (L + 1 = 3).
    rt::Random::InitState(77);
    std::vector<int> fromBoard;
    for (int i = 0; i < 50; ++i)
        fromBoard.push_back(spawn->CalculateRandomNumber());
    // Read before the second seeding. The comparison at the end relies on InitState restarting the
    // draw count as well as the sequence.
    const auto boardDraws = rt::Random::DrawCount();
    rt::Random::InitState(77);
    RuntimeRandom random;
    std::vector<int> fromRule;
    // The largest tile is 9 and the subtractor 2, which gives the range 2 to 7 with 7 excluded.
    for (int i = 0; i < 50; ++i)
        fromRule.push_back(model::DrawSpawnValue(model::SpawnRange{2, 7}, 5.0f / 9.0f, random));
    EXPECT_EQ(fromBoard, fromRule);
    EXPECT_EQ(boardDraws, rt::Random::DrawCount());
}

TEST_F(SpawnManagerTest, EliminationAtSevenClearsTheOnes) {
    BuildScene(3, 3);
    SetBoard({{7, 1, 2}, {3, 1, 4}, {2, 5, 1}});
    broadcasts.clear();
    EXPECT_TRUE(spawn->EliminateMinimum());
    EXPECT_EQ(spawn->BiggestNumber, 7);
    EXPECT_EQ(ArgsOf("OnNewBiggestNumber"),
              (std::vector<nlohmann::ordered_json>{nlohmann::ordered_json::array({1, false})}));
    // The cells empty at once; the tiles leave in a jump and go back to the pool.
    EXPECT_EQ(Board(3, 3), (std::vector<std::vector<int>>{{7, 0, 2}, {3, 0, 4}, {2, 5, 0}}));
    // Brackets the end of the animation: after 57 frames the three cleared tiles are already back
    // in the pool, leaving six active, but completion is not announced until some point in the
    // next 6 frames.
    Seconds(0.95);
    EXPECT_TRUE(ArgsOf("OnMergeComplete").empty());
    EXPECT_EQ(pool->GetActiveTiles().size(), 6u);
    Seconds(0.1);
    EXPECT_EQ(ArgsOf("OnMergeComplete"),
              (std::vector<nlohmann::ordered_json>{nlohmann::ordered_json::parse("[0,[0,0,0]]")}));
}

TEST_F(SpawnManagerTest, NothingIsClearedBelowSeven) {
    BuildScene(3, 3);
    // The same layout as the clearing test with 6 in place of 7, so only the largest number
    // decides the outcome.
    SetBoard({{6, 1, 2}, {3, 1, 4}, {2, 5, 1}});
    broadcasts.clear();
    EXPECT_FALSE(spawn->EliminateMinimum());
    EXPECT_EQ(spawn->BiggestNumber, 6);
    EXPECT_TRUE(broadcasts.empty());
    EXPECT_EQ(CountShowing(1), 3);
}

TEST_F(SpawnManagerTest, RefillDropsTilesThenGivesInputBack) {
    BuildScene(3, 3);
    SetBoard({{0, 0, 3}, {2, 1, 2}, {1, 2, 1}});
    broadcasts.clear();
    // The refill runs inside this broadcast, so the new tiles can be checked at once without
    // stepping a frame.
    Messenger::Broadcast(Message::OnEndSequence);
    GridNode* filled = At(0, 0);
    ASSERT_NE(filled->GetTile(), nullptr);
    ASSERT_NE(At(1, 0)->GetTile(), nullptr);
    // A new tile belongs to its cell from the start but is drawn five units above it and slides
    // down.
    EXPECT_FLOAT_EQ(filled->GetTile()->transform().position().y, filled->Position().y + 5.0f);
    EXPECT_TRUE(filled->GetTile()->longTrail->activeSelf());
    EXPECT_GE(filled->GetTile()->Number, 1);
    EXPECT_LE(filled->GetTile()->Number, 3);

    // After 0.45 s the tile has landed but input is still withheld; it returns within the
    // following 0.1 s. Giving it back earlier would allow taps on a board that is still settling.
    Seconds(kOuterSlideTime + 0.15);
    EXPECT_EQ(filled->GetTile()->transform().position(), filled->Position());
    EXPECT_TRUE(Names({"EnableInput", "OnBoardReady"}).empty());
    Seconds(0.1);
    EXPECT_EQ(Names({"EnableInput", "OnBoardReady"}),
              (std::vector<std::string>{"EnableInput", "OnBoardReady"}));
    EXPECT_FALSE(filled->GetTile()->longTrail->activeSelf());
    EXPECT_TRUE(filled->GetTile()->shortTrail->activeSelf());
}

TEST_F(SpawnManagerTest, TutorialRefillDropsSixes) {
    BuildScene(2, 2, /*tutorialDone=*/false);
    SetBoard({{0, 0}, {0, 3}});
    Messenger::Broadcast(Message::OnFirstTutorialDone);
    // The three empty cells receive 6s and the existing 3 is left in place.
    EXPECT_EQ(Board(2, 2), (std::vector<std::vector<int>>{{6, 6}, {6, 3}}));
}

TEST_F(SpawnManagerTest, RestoredBoardSkipsUnknownCellsAndEntersPlayAtItsLargest) {
    BuildScene(2, 2);
    GameData saved;
    // The entry at (5, 5) lies on no node, while (0.4, -0.3) is near enough to the node at (0.5,
    // -0.5) to be placed there.
    for (const auto& [x, y, n] : {std::tuple{-0.5f, 0.5f, 4}, std::tuple{0.5f, 0.5f, 8},
                                  std::tuple{5.0f, 5.0f, 9}, std::tuple{0.4f, -0.3f, 2}}) {
        TileData tile;
        tile.Position = glm::vec3(x, y, 0.0f);
        tile.Number = n;
        saved.Tiles.push_back(tile);
    }
    broadcasts.clear();
    spawn->SpawnTilesFromSave(saved);
    // The largest number is taken from the saved entries, including the 9 that found no cell.
    EXPECT_EQ(spawn->BiggestNumber, 9);
    EXPECT_EQ(Board(2, 2), (std::vector<std::vector<int>>{{4, 8}, {0, 2}}));
    // One collider update per tile placed, so the skipped entry sends none.
    EXPECT_EQ(Names({"OnUpdateColliders"}).size(), 3u);
    spawn->CheckBiggestNumber(9);
    // The unknown cell's 9 never reached the board: play starts at its 8.
    game->SetGameState(GameState::Gameplay);
    EXPECT_EQ(spawn->BiggestNumber, 8);
    EXPECT_FALSE(spawn->CheckBiggestNumber(5));
    // Entering play measured the board again, so 9 counts as new although it was already checked
    // above.
    EXPECT_TRUE(spawn->CheckBiggestNumber(9));
}

TEST_F(SpawnManagerTest, FreshBoardEntersPlayAtThree) {
    BuildScene(5, 6);
    spawn->SpawnTiles();
    // Overwritten on purpose, so the 3 below can only come from entering play.
    spawn->BiggestNumber = 9;
    game->SetGameState(GameState::Gameplay);
    EXPECT_EQ(spawn->BiggestNumber, 3);
    EXPECT_TRUE(spawn->CheckBiggestNumber(4));
    EXPECT_FALSE(spawn->CheckBiggestNumber(3));
}

// A damaged save that lists one cell twice: the second entry would take a tile
// from the pool for a cell already filled and leave the first one on no node,
// an active tile outside the board for good.
TEST_F(SpawnManagerTest, RestoredBoardPutsOneTileOnACellListedTwice) {
    BuildScene(2, 2);
    GameData saved;
    // The repeated cell comes third, with valid entries after it, so the test also shows that
    // loading continues past the duplicate.
    for (const auto& [x, y, n] :
         {std::tuple{-0.5f, 0.5f, 4}, std::tuple{0.5f, 0.5f, 8}, std::tuple{-0.5f, 0.5f, 6},
          std::tuple{0.5f, -0.5f, 2}, std::tuple{-0.5f, -0.5f, 1}}) {
        TileData tile;
        tile.Position = glm::vec3(x, y, 0.0f);
        tile.Number = n;
        saved.Tiles.push_back(tile);
    }
    spawn->SpawnTilesFromSave(saved);
    // The first entry for a cell wins: the top left keeps its 4 and the later 6 is dropped.
    EXPECT_EQ(Board(2, 2), (std::vector<std::vector<int>>{{4, 8}, {1, 2}}));
    // Five entries use only four pooled tiles, one for each cell.
    EXPECT_EQ(pool->GetActiveTiles().size(), 4u);
}

}  // namespace
}  // namespace rules_test
