/*
 * Follows a board after a merge: tiles fall into gaps, landed tiles may merge again, and a pass
 * with nothing to move ends the sequence. It also covers the tutorial, where a merge triggers the
 * next lesson instead of a fall, and the reshuffle, which swaps pairs of tiles over time. The
 * tests start work by message or by direct call, advance time with Frames at 60 frames a second,
 * and read the recorded broadcasts for the order of events. Node references change at once while
 * the visible tiles move later, so both are checked separately.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "../platform/temp_folder.hpp"
#include "board_fixture.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "foundation/messaging/message.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "platform/storage/persistent_data.hpp"
#include "rules/merge_manager.hpp"
#include "rules/score_manager.hpp"

namespace tilerise_test {
namespace {

using P = glm::vec3;
using tilerise::Message;
using tilerise::Messenger;

// A board with the game manager beside it (switched off, so that it does not
// start a level of its own on the first frame), the merge manager that answers
// the settling loop's cascade, and the save file in a throw-away folder.
class BoardSlideTest : public BoardTest {
  protected:
    // Storage paths and configurations are put in place before the managers are built, so whatever
    // these read while starting comes from the throw-away folder and the values set here.
    void SetUp() override {
        BoardTest::SetUp();
        rt::PersistentData::SetPath(saves.path());
        tilerise::PlayerProgressHelper::ResetSaveFilePathForTests();
        // A copy is changed and installed in place of the current configuration, so the remaining
        // settings keep their values and the earlier object stays untouched.
        auto gameplay = std::make_shared<tilerise::GameplayConfiguration>(
            tilerise::GameplayConfiguration::instance());
        gameplay->NumberToMerge = 1;  // two equal neighbours merge
        tilerise::GameplayConfiguration::SetInstance(gameplay);
        auto levels = std::make_shared<tilerise::LevelsConfiguration>();
        levels->Width = 5;
        levels->Height = 6;
        tilerise::LevelsConfiguration::SetInstance(levels);
        tilerise::ScoreManager::ResetForTests();

        game = world.Build([&] {
            auto* g = world.CreateGameObject("GameManager")->AddComponent<tilerise::GameManager>();
            g->SetEnabled(false);
            return g;
        });
        grid = MakeGridManager();
        world.Build([&] {
            world.CreateGameObject("MergeManager")->AddComponent<tilerise::MergeManager>();
        });
    }
    // Score, storage path and save path are static state that outlives the fixture, so they are
    // put back here or the next test would inherit them.
    void TearDown() override {
        BoardTest::TearDown();
        tilerise::ScoreManager::ResetForTests();
        rt::PersistentData::ResetPath();
        tilerise::PlayerProgressHelper::ResetSaveFilePathForTests();
    }

    // Nodes are one unit apart and the lookup reaches less than 0.7, so the coordinates of a cell
    // find that cell alone. Where the board has no cell the result can be null.
    GridNode* At(float x, float y) const {
        return GridManager::NodeInPosition(grid->Nodes, {x, y, 0});
    }
    // The cell must exist, since the node is used without a check.
    Tile* Put(float x, float y, int number) {
        GridNode* node = At(x, y);
        Tile* tile = MakeTile(number, node->Position());
        node->SetTile(tile);
        return tile;
    }
    void FillBoard() {
        int number = 1;
        for (GridNode* node : grid->Nodes) {
            // Numbers that never match a neighbour: no merges on a full board.
            node->SetTile(MakeTile(number++, node->Position()));
        }
    }
    // Counts only what was recorded since the test last cleared the broadcasts.
    size_t Count(const std::string& name) const {
        return static_cast<size_t>(
            std::count_if(broadcasts.begin(), broadcasts.end(),
                          [&](const Broadcast& b) { return b.name == name; }));
    }

    TempFolder saves;
    tilerise::GameManager* game = nullptr;
    GridManager* grid = nullptr;
};

TEST_F(BoardSlideTest, AColumnPacksDownWithFallTimesByDistance) {
    game->Progress.tutorialDone = true;
    grid->GenerateGrid({0, 0.5f, 0}, 1, 4);  // y = -1.5 (bottom) .. 1.5
    Tile* a = Put(0, -0.5f, 1);
    Tile* b = Put(0, 1.5f, 5);
    broadcasts.clear();

    // With the tutorial done, this message alone starts the slide; no direct call to SlideTiles is
    // needed.
    Messenger::Broadcast(Message::OnMergeComplete, 7, P(3, 3, 0));  // arguments play no part

    // References move at once, bottom first; only the pictures take time.
    EXPECT_EQ(At(0, -1.5f)->GetTile(), a);
    EXPECT_EQ(At(0, -0.5f)->GetTile(), b);
    EXPECT_EQ(At(0, 0.5f)->GetTile(), nullptr);
    EXPECT_EQ(At(0, 1.5f)->GetTile(), nullptr);
    std::vector<float> ys;
    for (GridNode* n : grid->Nodes)
        ys.push_back(n->Position().y);
    // Generation lists the nodes in walk order, starting at y = 0.5. The slide leaves them sorted
    // from the bottom up, so a lower tile settles before the one above it looks for its place.
    EXPECT_EQ(ys, (std::vector<float>{-1.5f, -0.5f, 0.5f, 1.5f}));

    Frames(3);  // 0.05 s
    EXPECT_GT(a->transform().position().y, -1.5f);
    Frames(4);  // 0.117 s: A (one cell, 0.1 s) has landed, B (two cells, 0.2 s) not
    EXPECT_EQ(a->transform().position(), P(0, -1.5f, 0));
    EXPECT_GT(b->transform().position().y, -0.5f);
    // A has landed by now, but the sequence must wait for the longest fall, which is B's.
    EXPECT_EQ(Count(Message::OnEndSequence), 0u);
    Frames(6);  // 0.217 s: the cascade ran after the longest fall, the next pass found nothing
    EXPECT_EQ(b->transform().position(), P(0, -0.5f, 0));
    Frames(2);
    EXPECT_EQ(Count(Message::OnEndSequence), 1u);
    const auto names = BroadcastNames();
    const auto end = std::find(names.begin(), names.end(), Message::OnEndSequence);
    ASSERT_NE(end + 1, names.end());
    // Colliders are resized after the end is announced, and the message follows it directly.
    EXPECT_EQ(*(end + 1), Message::OnUpdateColliders);
    EXPECT_EQ(At(0, -1.5f)->GetTile(), a);
    EXPECT_EQ(At(0, -0.5f)->GetTile(), b);
    // Numbers 1 and 5 do not match, so the cascade leaves both tiles as they were although they
    // now touch.
    EXPECT_EQ(a->Number, 1);
    EXPECT_EQ(b->Number, 5);
}

TEST_F(BoardSlideTest, TheFirstLandedTileIsTheOriginOfItsCascadeGroup) {
    // Column: empty, A(2), empty, B(2). Both land; A's node comes first in the
    // landed list, so B flies into A and A, raised to 3, stays at the bottom.
    game->Progress.tutorialDone = true;
    grid->GenerateGrid({0, 0.5f, 0}, 1, 4);
    Tile* a = Put(0, -0.5f, 2);
    Put(0, 1.5f, 2);

    // The slide is called directly here, without a merge message before it.
    grid->SlideTiles(0, P(0));
    // Two seconds leave room for the falls of 0.1 s and 0.2 s, the cascade merge and the closing
    // pass that finds nothing to move.
    Frames(120);

    EXPECT_EQ(At(0, -1.5f)->GetTile(), a);
    EXPECT_EQ(a->Number, 3);
    const auto combo = std::find_if(broadcasts.begin(), broadcasts.end(),
                                    [](const Broadcast& x) { return x.name == Message::OnCombo; });
    ASSERT_NE(combo, broadcasts.end());
    // The position is that of the node where A landed, not of the cell it fell from or of B's.
    EXPECT_EQ(combo->args.dump(), "[2,[0.0,-1.5,0.0]]");
    EXPECT_EQ(Count(Message::OnEndSequence), 1u);
}

TEST_F(BoardSlideTest, APassWithNothingToMoveEndsTheSequenceBeforeResizingColliders) {
    game->Progress.tutorialDone = true;
    grid->GenerateGrid({-0.5f, 0.5f, 0}, 2, 2);
    FillBoard();
    broadcasts.clear();
    // A size that no tile would give, so that a skipped resize shows.
    grid->Nodes[0]->boxCollider->size = P(9);

    Messenger::Broadcast(Message::OnMergeComplete, 0, P(0));

    // No frame has run since the broadcast, so a pass without movement has to finish within the
    // call itself.
    EXPECT_EQ(BroadcastNames(),
              (std::vector<std::string>{Message::OnMergeComplete, Message::OnEndSequence,
                                        Message::OnUpdateColliders}));
    // The depth is worked out from the tile the node holds at this point: number 3 would give 0.85
    // + 0.45 = 1.3.
    EXPECT_FLOAT_EQ(grid->Nodes[0]->boxCollider->size.z,
                    0.85f + 0.15f * static_cast<float>(grid->Nodes[0]->GetTile()->Number));
    // Half a second more must not bring a second end message from a pass left running.
    Frames(30);
    EXPECT_EQ(Count(Message::OnEndSequence), 1u);
}

TEST_F(BoardSlideTest, TutorialMergesAdvanceTheTutorialInsteadOfSliding) {
    // This flag decides how a merge is answered: false leads to the tutorial steps, true to the
    // slide.
    game->Progress.tutorialDone = false;
    grid->GenerateGrid({-0.5f, 0.5f, 0}, 2, 2);
    Tile* top = Put(-0.5f, 0.5f, 3);  // would fall if this were a slide
    const std::vector<GridNode*> order = grid->Nodes;
    broadcasts.clear();

    Messenger::Broadcast(Message::OnMergeComplete, 2, P(0));
    EXPECT_EQ(BroadcastNames(),
              (std::vector<std::string>{Message::OnMergeComplete, Message::OnFirstTutorialDone}));
    EXPECT_EQ(grid->tutorialCount, 1);
    // A slide would have sorted the list from the bottom up, so the unchanged order proves that
    // none was started.
    EXPECT_EQ(grid->Nodes, order);  // not re-sorted
    EXPECT_EQ(At(-0.5f, 0.5f)->GetTile(), top);

    broadcasts.clear();
    Messenger::Broadcast(Message::OnMergeComplete, 2, P(0));
    EXPECT_EQ(BroadcastNames(),
              (std::vector<std::string>{Message::OnMergeComplete, Message::OnSecondTutorialDone}));
    // The counter stays at 1 after the second lesson; it separates the first merge from the later
    // one and does not count merges.
    EXPECT_EQ(grid->tutorialCount, 1);

    Frames(75);  // 1.25 s
    EXPECT_FALSE(game->Progress.tutorialDone);
    // The second lesson only schedules the real level. Its start falls between 1.25 s, checked
    // here, and 1.35 s, checked after six more frames.
    EXPECT_EQ(Count(Message::PreGameStateChange), 0u);
    Frames(6);  // 1.35 s: the real level has started
    EXPECT_TRUE(game->Progress.tutorialDone);
    EXPECT_GE(Count(Message::PreGameStateChange), 1u);
    // The tutorial's four nodes have given way to the configured level of 5 by 6 cells.
    EXPECT_EQ(grid->Nodes.size(), 30u);
}

// --- reshuffle ---------------------------------------------------------------------

class BoardReshuffleTest : public BoardSlideTest {
  protected:
    // Keyed by node, not by place in the list, so a later sort of the nodes cannot look like a
    // change.
    std::map<GridNode*, Tile*> Snapshot() const {
        std::map<GridNode*, Tile*> out;
        for (GridNode* n : grid->Nodes)
            out[n] = n->GetTile();
        return out;
    }
    // Counts nodes, not swaps: one swap between two tiled nodes changes both and adds 2.
    int Changed(const std::map<GridNode*, Tile*>& before) const {
        int changed = 0;
        for (const auto& [node, tile] : before)
            changed += node->GetTile() != tile ? 1 : 0;
        return changed;
    }
    // A multiset ignores where the tiles lie but keeps repeats, so equal results mean that no tile
    // was lost or placed twice. Several empty nodes count as several nulls.
    std::multiset<Tile*> Tiles() const {
        std::multiset<Tile*> out;
        for (GridNode* n : grid->Nodes)
            out.insert(n->GetTile());
        return out;
    }
};

TEST_F(BoardReshuffleTest, ThirtyNodesSwapTenPairsATenthOfASecondApart) {
    grid->GenerateGrid({0, 0.5f, 0}, 5, 6);
    FillBoard();
    const auto before = Snapshot();
    const auto tiles = Tiles();
    broadcasts.clear();

    grid->Reshuffle();
    EXPECT_EQ(BroadcastNames(), std::vector<std::string>{Message::DisableInput});
    EXPECT_EQ(Changed(before), 2);  // the first swap runs at once

    // At 0.05 s only the immediate swap has run, at 0.15 s the second one as well, and so on. No
    // node takes part twice, so each swap adds exactly two changed nodes, up to 20 at 0.95 s.
    for (int k = 1; k <= 10; ++k) {
        Frames(k == 1 ? 3 : 6);  // midway between swaps: 0.05, 0.15, ... 0.95 s
        EXPECT_EQ(Changed(before), 2 * k) << k;
    }
    // The tenth swap has already run, but input stays off for one more interval.
    EXPECT_EQ(Count(Message::EnableInput), 0u);
    Frames(6);  // 1.05 s
    EXPECT_EQ(BroadcastNames(),
              (std::vector<std::string>{Message::DisableInput, Message::EnableInput,
                                        Message::OnUpdateColliders}));
    EXPECT_EQ(Changed(before), 20);
    EXPECT_EQ(Tiles(), tiles);  // the same tiles, numbers untouched

    Frames(60);  // every hop has landed on its new node
    for (GridNode* n : grid->Nodes)
        EXPECT_EQ(n->GetTile()->transform().position(), n->Position());
}

TEST_F(BoardReshuffleTest, SmallOrGappedBoardsSwapOnlyTiledNodesInTheirPairs) {
    struct Case {
        const char* name;
        int width, height;
        P start;
        int emptyNodes;  // the last ones in Nodes
        int expectedChanged;
    };
    // Each swap changes two nodes. Nine tiles make four pairs with one left over, so 8 nodes
    // change; a 2x2 board with one gap has a single tiled pair, so 2; one lone tile has no
    // partner, so 0. Thirty nodes stop at ten swaps, giving 20 even with five gaps.
    for (const Case& c : std::vector<Case>{{"full 2x2", 2, 2, {-0.5f, 0.5f, 0}, 0, 4},
                                           {"2x2, one gap", 2, 2, {-0.5f, 0.5f, 0}, 1, 2},
                                           {"2x2, three gaps", 2, 2, {-0.5f, 0.5f, 0}, 3, 0},
                                           {"3x3 of nine", 3, 3, {0, 0, 0}, 0, 8},
                                           {"30 nodes, five gaps", 5, 6, {0, 0.5f, 0}, 5, 20}}) {
        SCOPED_TRACE(c.name);
        // All cases share one manager, so the previous board has to be cleared before the next is
        // generated.
        grid->ResetGrid();
        grid->GenerateGrid(c.start, c.width, c.height);
        FillBoard();
        const int count = static_cast<int>(grid->Nodes.size());
        for (int i = count - c.emptyNodes; i < count; ++i)
            grid->Nodes[static_cast<size_t>(i)]->SetTile(nullptr);
        const auto before = Snapshot();
        broadcasts.clear();

        grid->Reshuffle();
        // Ten swaps 0.1 s apart and the closing step take about 1 s; 70 frames are 1.17 s.
        Frames(70);

        EXPECT_EQ(Changed(before), c.expectedChanged);
        // A tile never moves into a gap, so the empty nodes must be the very same ones afterwards.
        for (int i = count - c.emptyNodes; i < count; ++i)
            EXPECT_EQ(grid->Nodes[static_cast<size_t>(i)]->GetTile(), nullptr);
        // Input is switched off and on again even when no swap was possible, as in the case with
        // three gaps; otherwise the player would stay locked out.
        EXPECT_EQ(BroadcastNames(),
                  (std::vector<std::string>{Message::DisableInput, Message::EnableInput,
                                            Message::OnUpdateColliders}));
    }
}

TEST_F(BoardReshuffleTest, SwitchTilesExchangesTilesAndHopsEachToItsNewNode) {
    grid->GenerateGrid({-0.5f, 0.5f, 0}, 2, 2);
    FillBoard();
    GridNode* first = grid->Nodes[0];  // (-0.5, 0.5)
    GridNode* third = grid->Nodes[2];  // (0.5, -0.5)
    Tile* a = first->GetTile();
    Tile* b = third->GetTile();
    const int numberA = a->Number;

    grid->SwitchTiles(first, third);
    // The references are exchanged within the call, before any frame has moved the tiles.
    EXPECT_EQ(first->GetTile(), b);
    EXPECT_EQ(third->GetTile(), a);
    // A diagonal of sqrt(2): each hop takes 0.2 * sqrt(2) = 0.283 s.
    Frames(16);
    // 16 frames are 0.267 s, just short of the landing.
    EXPECT_NE(a->transform().position(), third->Position());
    Frames(2);
    // 18 frames are 0.3 s, past the 0.283 s of the hop, so both tiles must rest exactly on their
    // new nodes.
    EXPECT_EQ(a->transform().position(), third->Position());
    EXPECT_EQ(b->transform().position(), first->Position());
    EXPECT_EQ(a->Number, numberA);
}

}  // namespace
}  // namespace tilerise_test
