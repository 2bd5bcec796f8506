#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/configuration_loader.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/configuration/gui_screen_type.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "platform/app/screen.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/random/random.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/text_label.hpp"
#include "platform/services/services.hpp"
#include "rules/merge_manager.hpp"
#include "rules/score_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"
#include "support/board_templates.hpp"
#include "support/recording_presenter.hpp"
#include "unit/gameflow/gameflow_support.hpp"

namespace {

using namespace tilerise;
using json = nlohmann::ordered_json;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWidth = 4;
constexpr int kHeight = 6;

// The game scene's managers in scene order on small stand-in templates, a
// private save folder and every outbound call recorded.
class GameManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        haptics = std::make_shared<rt::HeadlessHaptics>();
        rt::Services::SetHaptics(haptics);
        presenter = std::make_shared<tilerise_support::RecordingPresenter>();
        presenter->openScreen = [this](GUIScreenType t) { calls.push_back(GUIScreenTypeName(t)); };
        presenter->levelStart = [this] { calls.push_back("levelStart"); };
        presenter->levelFail = [this] { calls.push_back("levelFail"); };
        ScoreManager::ResetForTests();
        rt::Random::InitState(7);
        InstallConfiguration();
    }
    void TearDown() override {
        world.reset();
        ForgetConfigurations();
        ScoreManager::ResetForTests();
        rt::Services::Reset();
    }

    static void InstallConfiguration() {
        tilerise_support::InstallSmallBoardConfiguration("GameManagerTest", kWidth, kHeight);
    }

    void BuildScene() {
        world = std::make_unique<rt::World>();
        world->screen().refreshRate = 90;
        world->Build([&] {
            game = world->CreateGameObject("GameManager")->AddComponent<GameManager>();
            game->presenter = presenter;
            rt::GameObject* gridObject = world->CreateGameObject("GridManager");
            grid = gridObject->AddComponent<GridManager>();
            grid->GridContainer =
                &world->CreateGameObject("GridContainer", &gridObject->transform())->transform();
            world->CreateGameObject("ObjectPooler")->AddComponent<ObjectPooler>()->AmountToPool =
                30;
            world->CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
            world->CreateGameObject("MergeManager")->AddComponent<MergeManager>()->presenter =
                presenter;
            tap = world->CreateGameObject("TapManager")->AddComponent<TapManager>();
            tap->presenter = presenter;
        });
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(kFrame);
    }

    // A record of a player past the tutorial with a full saved 4 x 6 board.
    static PlayerProgress SavedRun() {
        PlayerProgress p;
        p.tutorialDone = true;
        p.score = 120;
        p.bestScore = 900;
        p.isLevelSaved = true;
        p.gameData = std::make_shared<GameData>();
        p.gameData->TapsLeft = 3;
        // Top-left cell first, rows top down: the board is centred on the origin.
        const glm::vec3 topLeft(-0.5f * (kWidth - 1), 0.5f * (kHeight - 1), 0.0f);
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c)
                p.gameData->Tiles.push_back(
                    {topLeft + glm::vec3(static_cast<float>(c), -static_cast<float>(r), 0.0f),
                     1 + (r + c) % 3});
        return p;
    }

    // Closes any scene open, forgets what it announced and scored, and writes
    // SavedRun(), changed by `change` if given, as the record the next scene reads.
    PlayerProgress WriteRecord(void (*change)(PlayerProgress&) = nullptr) {
        world.reset();
        bus.entries.clear();
        ScoreManager::ResetForTests();
        PlayerProgress saved = SavedRun();
        if (change != nullptr) change(saved);
        PlayerProgressHelper::SavePlayerProgress(&saved);
        return saved;
    }

    // The saved run written, the scene opened on it and run for two frames: by
    // then a board that resumes is in play.
    PlayerProgress ResumeSavedRun() {
        PlayerProgress saved = WriteRecord();
        BuildScene();
        Frames(2);
        return saved;
    }

    // What every start that cannot resume the record ends on.
    void ExpectAFreshBoardWithFiveTaps(int score) const {
        EXPECT_EQ(bus.ArgsOf(Message::OnEnergyUpdate), (std::vector<json>{{5}}));
        EXPECT_EQ(TilesOnBoard(), kWidth * kHeight);
        EXPECT_EQ(game->GameState(), GameState::Gameplay);
        EXPECT_EQ(ScoreManager::Score(), score);
    }

    std::vector<json> States(const char* name) const { return bus.ArgsOf(name); }
    int TilesOnBoard() const {
        int n = 0;
        for (const GridNode* node : grid->Nodes)
            n += node->GetTile() != nullptr ? 1 : 0;
        return n;
    }

    gameflow_test::BusRecorder bus;
    gameflow_test::SaveFolder save;
    gameflow_test::FixedClock clock{{2024, 5, 6, 7, 8, 9}};
    std::shared_ptr<rt::HeadlessHaptics> haptics;
    std::shared_ptr<tilerise_support::RecordingPresenter> presenter;
    std::vector<std::string> calls;
    std::unique_ptr<rt::World> world;
    GameManager* game = nullptr;
    GridManager* grid = nullptr;
    TapManager* tap = nullptr;
};

TEST_F(GameManagerTest, StartUpReadsTheRecordAndSetsTheFramePacing) {
    WriteRecord();
    BuildScene();
    EXPECT_EQ(game->Progress.score, 120);
    EXPECT_EQ(ScoreManager::Score(), 120);
    EXPECT_EQ(ScoreManager::BestScore(), 900);
    EXPECT_EQ(rt::Application::vSyncCount(), 0);
    EXPECT_EQ(rt::Application::targetFrameRate(), 90);
    EXPECT_EQ(game->width, kWidth);
    EXPECT_EQ(game->height, kHeight);
    EXPECT_TRUE(game->gameObject().IsPersistent());
    EXPECT_EQ(game->GameState(), GameState::Tutorial);
    ASSERT_NE(game->CurrentGameData, nullptr);
    EXPECT_TRUE(game->CurrentGameData->Tiles.empty());
}

TEST_F(GameManagerTest, EveryStateWriteBroadcastsBothEventsEvenWhenUnchanged) {
    BuildScene();
    std::vector<std::string> seen;
    Messenger::AddListener(Message::PreGameStateChange, this, 1, [&](GameState, GameState) {
        seen.push_back("pre, stored " + GameStateName(game->GameState()));
    });
    Messenger::AddListener(Message::PostGameStateChange, this, 1, [&](GameState, GameState) {
        seen.push_back("post, stored " + GameStateName(game->GameState()));
    });
    game->SetGameState(GameState::Gameplay);
    game->SetGameState(GameState::Gameplay);
    EXPECT_EQ(game->PreviousGameState(), GameState::Gameplay);
    EXPECT_EQ(States(Message::PreGameStateChange),
              (std::vector<json>{{"Gameplay", "Tutorial"}, {"Gameplay", "Gameplay"}}));
    EXPECT_EQ(States(Message::PostGameStateChange),
              (std::vector<json>{{"Gameplay", "Tutorial"}, {"Gameplay", "Gameplay"}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"pre, stored Tutorial", "post, stored Gameplay",
                                              "pre, stored Gameplay", "post, stored Gameplay"}));
}

TEST_F(GameManagerTest, FirstLaunchBuildsTheTutorialBoardAndStaysInTutorial) {
    BuildScene();
    Frames(3);
    EXPECT_EQ(States(Message::PreGameStateChange), (std::vector<json>{{"Tutorial", "Tutorial"}}));
    EXPECT_EQ(States(Message::PostGameStateChange), (std::vector<json>{{"Tutorial", "Tutorial"}}));
    EXPECT_EQ(bus.ArgsOf(Message::OnEnergyUpdate), (std::vector<json>{{4}}));
    EXPECT_EQ(grid->Nodes.size(), 4u);
    EXPECT_EQ(tap->EnergyLeft(), 4);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(rt::Files::Exists(save.SaveFile()));  // the fresh record was written at once
}

TEST_F(GameManagerTest, SavedBoardResumesWithItsTapsAndEntersPlayOneFrameLater) {
    const PlayerProgress saved = WriteRecord();
    BuildScene();
    Frames(1);
    EXPECT_EQ(bus.ArgsOf(Message::OnEnergyUpdate), (std::vector<json>{{3}}));
    EXPECT_EQ(States(Message::PostGameStateChange),
              (std::vector<json>{{"PreGameplay", "Tutorial"}}));
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_EQ(States(Message::PostGameStateChange),
              (std::vector<json>{{"PreGameplay", "Tutorial"}, {"Gameplay", "PreGameplay"}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"levelStart"}));
    // The very record of the progress is the one in play.
    EXPECT_EQ(game->CurrentGameData, game->Progress.gameData.get());
    ASSERT_EQ(grid->Nodes.size(), 24u);
    for (const TileData& t : saved.gameData->Tiles) {
        GridNode* node = GridManager::NodeInPosition(grid->Nodes, t.Position);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetTile(), nullptr);
        EXPECT_EQ(node->GetTile()->Number, t.Number);
    }
}

// Every way of not resuming a board ends on a fresh full board with 5 taps.
TEST_F(GameManagerTest, BoardsThatCannotBeResumedGiveAFreshBoardWithFiveTaps) {
    struct Case {
        const char* what;
        void (*change)(PlayerProgress&);
        int score;
    };
    const Case cases[] = {
        {"no saved board", [](PlayerProgress& p) { p.isLevelSaved = false; }, 120},
        {"closed on the lose screen", [](PlayerProgress& p) { p.LoseScreenOpen = true; }, 0},
        {"saved board without tiles", [](PlayerProgress& p) { p.gameData->Tiles.clear(); }, 120},
        {"saved board with no tile on a node",
         [](PlayerProgress& p) {
             for (TileData& t : p.gameData->Tiles)
                 t.Position += glm::vec3(40.0f, 0.0f, 0.0f);
         },
         120},
        {"flag set but no board stored", [](PlayerProgress& p) { p.gameData = nullptr; }, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRecord(c.change);
        BuildScene();
        Frames(2);
        ExpectAFreshBoardWithFiveTaps(c.score);
        EXPECT_FALSE(game->Progress.LoseScreenOpen);
    }
}

// A saved board that does not cover the grid cell for cell, as one from
// another board size: a fresh board, one warning, and the record's scores and
// tutorial flag stay.
TEST_F(GameManagerTest, SavedBoardsOfAnotherShapeGiveAFreshBoardWithOneWarning) {
    struct Case {
        const char* what;
        void (*change)(PlayerProgress&);
    };
    const Case cases[] = {
        {"one row short",
         [](PlayerProgress& p) { p.gameData->Tiles.resize(p.gameData->Tiles.size() - kWidth); }},
        {"one column more",
         [](PlayerProgress& p) {
             for (int r = 0; r < kHeight; ++r) {
                 TileData extra = p.gameData->Tiles[static_cast<std::size_t>(r * kWidth)];
                 extra.Position += glm::vec3(static_cast<float>(kWidth), 0.0f, 0.0f);
                 p.gameData->Tiles.push_back(extra);
             }
         }},
        {"one tile away from its node",
         [](PlayerProgress& p) { p.gameData->Tiles[0].Position += glm::vec3(0.0f, 9.0f, 0.0f); }},
        {"one cell listed twice",
         [](PlayerProgress& p) { p.gameData->Tiles[1].Position = p.gameData->Tiles[0].Position; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRecord(c.change);
        rt::LogCapture log;
        BuildScene();
        Frames(2);
        ExpectAFreshBoardWithFiveTaps(120);
        EXPECT_EQ(game->Progress.bestScore, 900);
        EXPECT_TRUE(game->Progress.tutorialDone);
        int warnings = 0;
        for (const rt::LogCapture::Line& line : log.Lines())
            warnings += line.level == rt::LogLevel::Warning ? 1 : 0;
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(log.Contains("saved board"))
            << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

TEST_F(GameManagerTest, SaveLevelDataKeepsOnlyFullBoardsInPlayWithAScore) {
    ResumeSavedRun();
    ASSERT_EQ(game->GameState(), GameState::Gameplay);
    tap->SetEnergyLeft(2);

    struct Case {
        const char* what;
        GameState state;
        int score;
        bool emptyCell;
        bool saves;
    };
    const Case cases[] = {
        {"full board in play with a score", GameState::Gameplay, 10, false, true},
        {"score 0", GameState::Gameplay, 0, false, false},
        {"back to a score", GameState::Gameplay, 1, false, true},
        // Keeps the board saved by the case before, the last one that settled.
        {"tiles still falling", GameState::Gameplay, 10, true, true},
        {"tutorial", GameState::Tutorial, 10, false, false},
        {"after a lost run", GameState::GameOverLose, 10, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start from a saved board so that a refusal visibly drops it.
        game->Progress.isLevelSaved = true;
        game->Progress.gameData = std::make_shared<GameData>();
        game->SetGameState(c.state);
        ScoreManager::SetScore(c.score);
        Tile* removed = nullptr;
        if (c.emptyCell) {
            removed = grid->Nodes[5]->GetTile();
            grid->Nodes[5]->SetTile(nullptr);
        }
        game->SaveLevelData();
        if (removed != nullptr) grid->Nodes[5]->SetTile(removed);

        EXPECT_EQ(game->Progress.isLevelSaved, c.saves);
        if (!c.saves) {
            EXPECT_EQ(game->Progress.gameData, nullptr);
            continue;
        }
        ASSERT_EQ(game->Progress.gameData.get(), game->CurrentGameData);
        EXPECT_EQ(game->CurrentGameData->TapsLeft, 2);
        ASSERT_EQ(game->CurrentGameData->Tiles.size(), grid->Nodes.size());
        for (std::size_t i = 0; i < grid->Nodes.size(); ++i) {
            EXPECT_EQ(game->CurrentGameData->Tiles[i].Position, grid->Nodes[i]->Position());
            EXPECT_EQ(game->CurrentGameData->Tiles[i].Number, grid->Nodes[i]->GetTile()->Number);
        }
    }
}

// While the board moves (the controls taken away until it rests) a pause keeps
// the board as it last came to rest, with the taps and score it had then; the
// next rest replaces it, and a new level never keeps the board of the last.
TEST_F(GameManagerTest, WhileTheBoardMovesThePauseWritesTheBoardAsItLastSettled) {
    ResumeSavedRun();
    ASSERT_EQ(game->GameState(), GameState::Gameplay);
    auto numbers = [](const GameData& data) {
        std::vector<int> out;
        for (const TileData& tile : data.Tiles)
            out.push_back(tile.Number);
        return out;
    };
    auto pauseAndRead = [&] {
        world->SetApplicationPaused(true);
        world->SetApplicationPaused(false);
        return PlayerProgressHelper::ReadPlayerProgress();
    };

    // The resumed board is the first to have settled. Then a tap sets it moving:
    // a tile raised, a tap spent, points scored, a cell emptied.
    std::vector<int> settled;
    for (const GridNode* node : grid->Nodes)
        settled.push_back(node->GetTile()->Number);
    Messenger::Broadcast(Message::DisableInput);
    grid->Nodes[0]->GetTile()->Number = 9;
    tap->SetEnergyLeft(2);
    ScoreManager::SetScore(500);
    for (bool cellEmpty : {false, true}) {
        SCOPED_TRACE(cellEmpty ? "a cell empty" : "every cell full");
        Tile* removed = cellEmpty ? grid->Nodes[5]->GetTile() : nullptr;
        if (cellEmpty) grid->Nodes[5]->SetTile(nullptr);
        PlayerProgress read = pauseAndRead();
        if (removed != nullptr) grid->Nodes[5]->SetTile(removed);
        EXPECT_TRUE(read.isLevelSaved);
        ASSERT_NE(read.gameData, nullptr);
        EXPECT_EQ(numbers(*read.gameData), settled);
        EXPECT_EQ(read.gameData->TapsLeft, 3);
        EXPECT_EQ(read.score, 120);
        EXPECT_EQ(read.bestScore, 900);  // records are never taken back
        EXPECT_EQ(game->Progress.score, 500);
    }

    // At rest again: the board as it stands.
    Messenger::Broadcast(Message::EnableInput);
    PlayerProgress read = pauseAndRead();
    ASSERT_NE(read.gameData, nullptr);
    EXPECT_EQ(read.gameData->Tiles[0].Number, 9);
    EXPECT_EQ(read.gameData->TapsLeft, 2);
    EXPECT_EQ(read.score, 500);

    // A lost run and a fresh board, whose first tap is still falling: no board
    // of the run before is kept, and the score is the fresh board's.
    game->OnLevelLose();
    game->StartLevel();
    Frames(2);
    ASSERT_EQ(game->GameState(), GameState::Gameplay);
    Messenger::Broadcast(Message::DisableInput);
    ScoreManager::SetScore(30);
    read = pauseAndRead();
    EXPECT_FALSE(read.isLevelSaved);
    EXPECT_TRUE(read.gameData == nullptr || read.gameData->Tiles.empty());
    EXPECT_EQ(read.score, 0);
}

// Every board of a run that comes to rest is written, at most once a second of
// unscaled time: one that settles sooner waits and is written once the second
// is up, with no event needed; a pause writes what is owed and settles it.
TEST_F(GameManagerTest, SettledBoardsAreWrittenAtMostOnceASecondAndNoneIsLost) {
    ResumeSavedRun();
    ASSERT_EQ(game->GameState(), GameState::Gameplay);
    const int kSecond = static_cast<int>(std::lround(GameManager::kSettledSaveInterval / kFrame));
    auto settle = [&](int number, int score) {
        Messenger::Broadcast(Message::DisableInput);
        grid->Nodes[0]->GetTile()->Number = number;
        ScoreManager::SetScore(score);
        Messenger::Broadcast(Message::EnableInput);
    };
    // The first tile and the score of the record on disk; 0 and 0 without one.
    auto onDisk = [&] {
        if (!rt::Files::Exists(save.SaveFile())) return std::pair<int, int>(0, 0);
        PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
        if (!read.gameData || read.gameData->Tiles.empty())
            return std::pair<int, int>(-1, static_cast<int>(read.score));
        return std::pair<int, int>(read.gameData->Tiles[0].Number, read.score);
    };
    using Written = std::pair<int, int>;
    std::filesystem::remove(save.SaveFile());

    settle(9, 300);
    EXPECT_EQ(onDisk(), Written(9, 300)) << "the first settled board is written at once";
    Frames(6);
    settle(8, 400);
    EXPECT_EQ(onDisk(), Written(9, 300)) << "a tenth of a second later it waits";
    Frames(kSecond - 8);
    EXPECT_EQ(onDisk(), Written(9, 300));
    Frames(3);
    EXPECT_EQ(onDisk(), Written(8, 400)) << "written once the second is up";

    // Owed when the game is sent away: the pause writes it, and nothing more
    // follows once the second is up.
    Frames(10);
    settle(7, 500);
    EXPECT_EQ(onDisk(), Written(8, 400));
    world->SetApplicationPaused(true);
    EXPECT_EQ(onDisk(), Written(7, 500));
    world->SetApplicationPaused(false);
    std::filesystem::remove(save.SaveFile());
    Frames(2 * kSecond);
    EXPECT_EQ(onDisk(), Written(0, 0));

    // A board that rests again without having moved writes nothing; neither
    // does a settle outside play.
    Messenger::Broadcast(Message::EnableInput);
    Frames(2 * kSecond);
    EXPECT_EQ(onDisk(), Written(0, 0));
    game->SetGameState(GameState::Tutorial);
    settle(6, 600);
    Frames(2 * kSecond);
    EXPECT_EQ(onDisk(), Written(0, 0));
}

TEST_F(GameManagerTest, PauseAndQuitWriteTheRecordResumingDoesNot) {
    ResumeSavedRun();
    ScoreManager::SetScore(480);
    std::filesystem::remove(save.SaveFile());

    world->SetApplicationPaused(false);
    EXPECT_FALSE(rt::Files::Exists(save.SaveFile()));

    world->SetApplicationPaused(true);
    PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(read.score, 480);
    EXPECT_TRUE(read.isLevelSaved);
    ASSERT_NE(read.gameData, nullptr);
    EXPECT_EQ(read.gameData->Tiles.size(), 24u);
    EXPECT_EQ(read.appQuitTime, MinutesSinceYearOne({2024, 5, 6, 7, 8, 9}));

    std::filesystem::remove(save.SaveFile());
    clock.Set({2024, 5, 6, 8, 0, 0});
    world->Quit();
    read = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(read.appQuitTime, MinutesSinceYearOne({2024, 5, 6, 8, 0, 0}));
}

TEST_F(GameManagerTest, LosingARunAndRestartingBuildsAFreshBoard) {
    const PlayerProgress saved = ResumeSavedRun();
    calls.clear();

    game->OnLevelLose_ShowWindow();
    EXPECT_EQ(calls, (std::vector<std::string>{"GameoverLose"}));
    EXPECT_EQ(game->GameState(), GameState::Gameplay);

    calls.clear();
    game->OnLevelLose();
    EXPECT_EQ(haptics->Pulses(), (std::vector<rt::HapticStrength>{rt::HapticStrength::Heavy,
                                                                  rt::HapticStrength::Heavy}));
    EXPECT_EQ(game->GameState(), GameState::GameOverLose);
    EXPECT_EQ(calls, (std::vector<std::string>{"levelFail"}));
    EXPECT_EQ(ScoreManager::Score(), 0);
    EXPECT_EQ(game->Progress.globalLevelDoneCount, 1);
    EXPECT_EQ(game->Progress.Level, 1);

    // The saved flag is still set, but a restart from a lost run never resumes.
    game->Progress.isLevelSaved = true;
    game->Progress.gameData = saved.gameData;
    bus.entries.clear();
    game->StartLevel();
    Frames(1);
    EXPECT_EQ(bus.ArgsOf(Message::OnEnergyUpdate), (std::vector<json>{{5}}));
    EXPECT_EQ(game->GameState(), GameState::Gameplay);
    EXPECT_EQ(TilesOnBoard(), kWidth * kHeight);
}

TEST_F(GameManagerTest, RecordsAndScoresAreMirroredIntoTheProgress) {
    BuildScene();
    game->UpdateTileNumberRecord(7);
    game->UpdateTileNumberRecord(5);
    EXPECT_EQ(game->Progress.TileNumberRecord, 7);
    ScoreManager::SetScore(250);
    EXPECT_EQ(game->Progress.score, 250);
    EXPECT_EQ(game->Progress.bestScore, 250);
    EXPECT_EQ(game->Progress.dailyBestScore, 250);
    game->gameObject().SetActive(false);
    ScoreManager::SetScore(300);
    EXPECT_EQ(game->Progress.score, 250);  // inactive managers do not listen
}

TEST_F(GameManagerTest, SecondManagerRemovesItselfAndDoesNothing) {
    BuildScene();
    Frames(1);
    bus.entries.clear();
    GameManager* second = world->Build(
        [&] { return world->CreateGameObject("GameManager")->AddComponent<GameManager>(); });
    rt::Ref<GameManager> secondRef(second);
    Frames(2);
    EXPECT_FALSE(secondRef.IsAlive());
    EXPECT_EQ(GameManager::instance(), game);
    EXPECT_TRUE(States(Message::PreGameStateChange).empty());
    EXPECT_TRUE(bus.ArgsOf(Message::OnEnergyUpdate).empty());
}

TEST(GameManagerStartPosition, CentresEvenSidesByHalfACell) {
    EXPECT_EQ(GameManager::GetStartingTilePosition(5, 7), glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(GameManager::GetStartingTilePosition(4, 6), glm::vec3(-0.5f, 0.5f, 0.0f));
    EXPECT_EQ(GameManager::GetStartingTilePosition(2, 2), glm::vec3(-0.5f, 0.5f, 0.0f));
    EXPECT_EQ(GameManager::GetStartingTilePosition(4, 5), glm::vec3(-0.5f, 0.0f, 0.0f));
}

}  // namespace
