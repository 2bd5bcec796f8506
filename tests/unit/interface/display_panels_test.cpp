#include <algorithm>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "board/grid_manager.hpp"
#include "display_fixture.hpp"
#include "foundation/messaging/messenger.hpp"
#include "interface/blue_background.hpp"
#include "interface/building_projection.hpp"
#include "interface/camera_resolution.hpp"
#include "interface/new_record.hpp"
#include "interface/reshuffle_panel.hpp"
#include "interface/score_text.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/text_label.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/spawn_manager.hpp"

namespace display_test {
namespace {

// --- reshuffle button ---------------------------------------------------------

class ReshufflePanelTest : public DisplayTest {
  protected:
    void Build(int freeReshuffle) {
        game->Progress.FreeReshuffle = freeReshuffle;
        world->Build([&] {
            world->CreateGameObject("GridManager")->AddComponent<GridManager>();
            rt::GameObject* root = world->CreateGameObject("Reshuffle");
            panel = root->AddComponent<ReshufflePanel>();
            panel->ReshuffleButton = root->AddComponent<rt::Button>();
            panel->RVIconGO = world->CreateGameObject("RV", &root->transform());
        });
        Frames(1);
        bus.entries.clear();
    }
    int Reshuffles() const { return static_cast<int>(ArgsOf("DisableInput").size()); }

    ReshufflePanel* panel = nullptr;
};

TEST_F(ReshufflePanelTest, VideoIconShowsExactlyWhileNoFreeReshuffleIsStored) {
    Build(0);
    EXPECT_TRUE(panel->RVIconGO->activeSelf());
    game->Progress.FreeReshuffle = 1;
    Messenger::Broadcast(Message::OnReshuffleUpdated);
    EXPECT_FALSE(panel->RVIconGO->activeSelf());
}

TEST_F(ReshufflePanelTest, NothingHappensWithoutAFreeReshuffle) {
    Build(0);
    panel->ReshuffleButton->onClick.Invoke();
    EXPECT_TRUE(panel->ReshuffleButton->interactable);
    EXPECT_EQ(Reshuffles(), 0);
    EXPECT_TRUE(ArgsOf("OnReshuffleUpdated").empty());
}

TEST_F(ReshufflePanelTest, SpendsTheStoredReshuffleAndUnlocksAfterAFifthOfARealSecond) {
    Build(1);
    rt::Time::SetTimeScale(0.0f);  // the unlock runs on real time
    panel->ReshuffleButton->onClick.Invoke();
    EXPECT_EQ(game->Progress.FreeReshuffle, 0);
    EXPECT_TRUE(panel->RVIconGO->activeSelf());
    EXPECT_EQ(ArgsOf("OnReshuffleUpdated").size(), 1u);
    EXPECT_EQ(Reshuffles(), 1);
    EXPECT_FALSE(panel->ReshuffleButton->interactable);

    Seconds(0.15);
    EXPECT_FALSE(panel->ReshuffleButton->interactable);
    Seconds(0.1);
    EXPECT_TRUE(panel->ReshuffleButton->interactable);

    // A second press finds the store empty.
    panel->ReshuffleButton->onClick.Invoke();
    EXPECT_EQ(Reshuffles(), 1);
    rt::Time::SetTimeScale(1.0f);
}

TEST_F(ReshufflePanelTest, TapLocksTheButtonUntilTheBoardIsReady) {
    Build(1);
    Messenger::Broadcast<GridNode*, int>(Message::OnGridUpdate, nullptr, 4);
    EXPECT_FALSE(panel->ReshuffleButton->interactable);
    Messenger::Broadcast(Message::OnBoardReady);
    EXPECT_TRUE(panel->ReshuffleButton->interactable);
}

// --- score labels -------------------------------------------------------------

class ScoreTextTest : public DisplayTest {
  protected:
    ScoreText* Label(bool isBest) {
        ScoreText* s = nullptr;
        world->Build([&] {
            rt::GameObject* go = world->CreateGameObject(isBest ? "Best" : "Score");
            go->AddComponent<rt::UiText>()->text = "authored";
            s = go->AddComponent<ScoreText>();
            s->isBest = isBest;
        });
        return s;
    }
    static std::string Text(ScoreText* s) { return s->GetComponent<rt::UiText>()->text; }
};

TEST_F(ScoreTextTest, BestVariantShowsTheDailyBestAfterAColon) {
    ScoreText* plain = Label(false);
    ScoreText* best = Label(true);
    Messenger::Broadcast(Message::OnScoreChanged, 75, 300, 120);
    EXPECT_EQ(Text(plain), "75");
    EXPECT_EQ(Text(best), ": 120");
}

TEST_F(ScoreTextTest, LoadsTheKeeperValuesOnlyWhenPlayStarts) {
    ScoreText* best = Label(true);
    ScoreManager::SetScore(120);  // raises the daily best with it
    ScoreText* plain = Label(false);
    Messenger::Broadcast(Message::PostGameStateChange, GameState::PreGameplay, GameState::Tutorial);
    EXPECT_EQ(Text(plain), "authored");
    Messenger::Broadcast(Message::PostGameStateChange, GameState::Gameplay, GameState::PreGameplay);
    EXPECT_EQ(Text(plain), "120");
    EXPECT_EQ(Text(best), ": 120");
}

// --- building picture ---------------------------------------------------------

struct BuildingCase {
    int buildings;
    int number;
    bool newHighest;
    int shown;  // -1: the authored state (only building 0 active) is kept
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const BuildingCase& c, std::ostream* os) {
    *os << c.buildings << " buildings, number " << c.number
        << (c.newHighest ? ", a new highest" : ", not a new highest");
}

class BuildingProjectionTest : public DisplayTest,
                               public ::testing::WithParamInterface<BuildingCase> {};

TEST_P(BuildingProjectionTest, ShowsTheBuildingOfTheNumberCycled) {
    const BuildingCase& c = GetParam();
    BuildingProjection* projection = nullptr;
    world->Build([&] {
        rt::GameObject* root = world->CreateGameObject("Buildings");
        projection = root->AddComponent<BuildingProjection>();
        for (int i = 0; i < c.buildings; ++i) {
            rt::GameObject* b =
                world->CreateGameObject("B" + std::to_string(i), &root->transform());
            b->SetActive(i == 0);
            projection->buildingGO.push_back(b);
        }
        projection->caption =
            world->CreateGameObject("Caption", &root->transform())->AddComponent<rt::TextLabel>();
    });
    Messenger::Broadcast(Message::OnNewBiggestNumber, c.number, c.newHighest);
    for (int i = 0; i < c.buildings; ++i) {
        const bool expected = c.shown < 0 ? i == 0 : i == c.shown;
        EXPECT_EQ(projection->buildingGO[static_cast<size_t>(i)]->activeSelf(), expected) << i;
    }
    // The caption names the number whose building is shown, and only then.
    EXPECT_EQ(projection->caption->text,
              c.shown >= 0 ? "TOP TILE " + std::to_string(c.number) : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, BuildingProjectionTest,
    ::testing::Values(BuildingCase{10, 1, true, 0}, BuildingCase{10, 11, true, 0},
                      BuildingCase{10, 7, true, 6}, BuildingCase{10, 10, true, 9},
                      BuildingCase{3, 5, true, 1}, BuildingCase{10, 7, false, -1},
                      BuildingCase{0, 4, true, -1}),
    [](const ::testing::TestParamInfo<BuildingCase>& p) {
        const BuildingCase& c = p.param;
        return std::to_string(c.buildings) + "BuildingsNumber" + std::to_string(c.number) +
               (c.newHighest ? "" : "NotHighest");
    });

// A new run starts below the last run's biggest number, and a restored board
// may hold any: the picture follows the spawner's biggest number when it moves,
// but a new highest shown within a chain stays while the spawner catches up.
TEST_F(DisplayTest, BuildingProjectionFollowsTheBoardsBiggestNumber) {
    BuildingProjection* projection = nullptr;
    SpawnManager* spawner = nullptr;
    world->Build([&] {
        spawner = world->CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
        rt::GameObject* root = world->CreateGameObject("Buildings");
        projection = root->AddComponent<BuildingProjection>();
        for (int i = 0; i < 12; ++i) {
            rt::GameObject* b =
                world->CreateGameObject("B" + std::to_string(i), &root->transform());
            b->SetActive(false);
            projection->buildingGO.push_back(b);
        }
        projection->caption =
            world->CreateGameObject("Caption", &root->transform())->AddComponent<rt::TextLabel>();
    });
    auto shown = [&] {
        int on = -1;
        for (size_t i = 0; i < projection->buildingGO.size(); ++i)
            if (projection->buildingGO[i]->activeSelf()) on = static_cast<int>(i);
        return on;
    };
    spawner->BiggestNumber = 6;
    world->Step(kFrame);
    EXPECT_EQ(shown(), 5);
    // A chain goes past it: shown at once, and kept while the spawner lags.
    Messenger::Broadcast(Message::OnNewBiggestNumber, 7, true);
    world->Step(kFrame);
    EXPECT_EQ(shown(), 6);
    EXPECT_EQ(projection->caption->text, BuildingProjection::CaptionFor(7));
    // A new run, then a restored board.
    for (int biggest : {3, 9}) {
        spawner->BiggestNumber = biggest;
        world->Step(kFrame);
        EXPECT_EQ(shown(), biggest - 1);
        EXPECT_EQ(projection->caption->text, BuildingProjection::CaptionFor(biggest));
    }
}

// --- background and record header ---------------------------------------------

// The scene's background as the game builds it: its picture off until play asks.
rt::SpriteRenderer* AddHiddenBackground(rt::World& world) {
    rt::SpriteRenderer* sprite = nullptr;
    world.Build([&] {
        rt::GameObject* go = world.CreateGameObject("Background");
        sprite = go->AddComponent<rt::SpriteRenderer>();
        sprite->SetEnabled(false);
        go->AddComponent<BlueBackground>();
    });
    return sprite;
}

TEST_F(DisplayTest, BackgroundComesOnWhenPlayStartsAndStaysOn) {
    rt::SpriteRenderer* sprite = AddHiddenBackground(*world);
    Messenger::Broadcast(Message::PreGameStateChange, GameState::PreGameplay, GameState::Tutorial);
    EXPECT_FALSE(sprite->enabled());
    Messenger::Broadcast(Message::PreGameStateChange, GameState::Gameplay, GameState::PreGameplay);
    EXPECT_TRUE(sprite->enabled());
    Messenger::Broadcast(Message::PreGameStateChange, GameState::GameOverLose, GameState::Gameplay);
    EXPECT_TRUE(sprite->enabled());
}

// The first launch opens on the tutorial: its boards have the run's skyline
// behind them, not a bare colour.
TEST_F(DisplayTest, BackgroundIsAlreadyOnForTheTutorial) {
    rt::SpriteRenderer* sprite = AddHiddenBackground(*world);
    Messenger::Broadcast(Message::PreGameStateChange, GameState::Tutorial, GameState::Tutorial);
    EXPECT_TRUE(sprite->enabled());
}

TEST_F(DisplayTest, RecordHeaderShowsForANonZeroBestScore) {
    struct Case {
        int score;
        int runsEnded;
        bool shown;
    };
    // The first run (no run ended yet) has no earlier best to beat.
    for (const Case c : {Case{0, 1, false}, Case{40, 1, true}, Case{40, 0, false}}) {
        game->Progress.globalLevelDoneCount = c.runsEnded;
        ScoreManager::ResetForTests();
        ScoreManager::SetScore(c.score);
        rt::GameObject* header = nullptr;
        world->Build([&] {
            rt::GameObject* go = world->CreateGameObject("Lose");
            header = world->CreateGameObject("Header", &go->transform());
            header->SetActive(false);
            go->AddComponent<NewRecord>()->newRecordHeader = header;
        });
        EXPECT_EQ(header->activeSelf(), c.shown) << c.score << " after " << c.runsEnded;
    }
    // A score below the best is no record.
    ScoreManager::SetScore(10);
    rt::GameObject* header = nullptr;
    world->Build([&] {
        rt::GameObject* go = world->CreateGameObject("Lose");
        header = world->CreateGameObject("Header", &go->transform());
        header->SetActive(false);
        go->AddComponent<NewRecord>()->newRecordHeader = header;
    });
    EXPECT_FALSE(header->activeSelf());
}

// --- camera zoom --------------------------------------------------------------

struct ZoomCase {
    int boardWidth;
    int screenWidth;
    int screenHeight;
    float size;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << "board " << c.boardWidth << " on " << c.screenWidth << " x " << c.screenHeight;
}

class CameraZoomTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(CameraZoomTest, FitsTheBoardWidthToTheAspect) {
    const ZoomCase& c = GetParam();
    EXPECT_NEAR(CameraResolution::OrthoSizeFor(c.boardWidth, c.screenWidth, c.screenHeight), c.size,
                1e-4f);
}

// 1080 x 2160 lies 0.0625 / 0.1009615 = 61.9 % of the way to the tall zoom.
INSTANTIATE_TEST_SUITE_P(
    Screens, CameraZoomTest,
    ::testing::Values(ZoomCase{5, 1080, 1920, 5.0f}, ZoomCase{5, 1080, 2340, 6.0f},
                      ZoomCase{5, 1080, 2160, 5.0f + 0.0625f / 0.1009615f},
                      ZoomCase{7, 1080, 2160, 7.0f + 0.0625f / 0.1009615f},
                      ZoomCase{5, 1080, 2800, 6.0f}, ZoomCase{5, 1440, 1920, 5.0f},
                      ZoomCase{3, 1080, 1920, 5.0f}, ZoomCase{3, 1080, 2340, 5.0f},
                      ZoomCase{4, 1080, 1920, 5.0f}, ZoomCase{4, 1080, 2340, 5.0f}),
    [](const ::testing::TestParamInfo<ZoomCase>& p) {
        const ZoomCase& c = p.param;
        return "Board" + std::to_string(c.boardWidth) + "On" + std::to_string(c.screenWidth) +
               "By" + std::to_string(c.screenHeight);
    });

// The tutorial's 2 x 2 board close up: 60 % of a phone's width, 36 % of a
// wider screen's height, whichever is less.
TEST(CameraCloseUp, ASmallBoardSpansMostOfAPhonesWidth) {
    struct Case {
        int w, h;
        bool byWidth;
    };
    const Case cases[] = {{540, 960, true},   {540, 1260, true},  {390, 844, true},
                          {768, 1024, false}, {1280, 800, false}, {1920, 1080, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        const float size = CameraResolution::CloseUpOrthoSizeFor(2, 2, c.w, c.h);
        const float aspect = static_cast<float>(c.w) / static_cast<float>(c.h);
        // The view is 2 x size tall and 2 x size x aspect wide, in cells.
        const float widthShare = 2.0f / (2.0f * size * aspect);
        const float heightShare = 2.0f / (2.0f * size);
        if (c.byWidth) {
            EXPECT_NEAR(widthShare, CameraResolution::kCloseUpWidth, 1e-4);
            EXPECT_LE(heightShare, CameraResolution::kCloseUpHeight + 1e-4);
        } else {
            EXPECT_NEAR(heightShare, CameraResolution::kCloseUpHeight, 1e-4);
            EXPECT_LE(widthShare, CameraResolution::kCloseUpWidth + 1e-4);
        }
        // Closer than the board of play's zoom on the same screen.
        EXPECT_LT(size, CameraResolution::OrthoSizeFor(5, c.w, c.h));
    }
}

TEST_F(DisplayTest, CameraFitterSetsTheGameCameraWhenCreated) {
    levels->Width = 6;
    world->screen().width = 1080;
    world->screen().height = 2340;
    rt::Camera* cam = nullptr;
    CameraResolution* fitter = nullptr;
    world->Build([&] {
        rt::GameObject* camObject = world->CreateGameObject("Main Camera");
        cam = camObject->AddComponent<rt::Camera>();
        fitter = world->CreateGameObject("Fitter")->AddComponent<CameraResolution>();
        fitter->Camera = &camObject->transform();
    });
    EXPECT_EQ(fitter->width, 6);
    EXPECT_EQ(fitter->orthoSize16_9, 6.0f);
    EXPECT_EQ(fitter->orthoSize20_9, 7.0f);
    // No bands set: the six columns and their room at the sides fill the
    // width of a 9:19.5 screen (the height has room to spare).
    const float across = 6.0f + 2.0f * CameraResolution::kSideRoomTall;
    EXPECT_NEAR(cam->orthographicSize, across * 2340.0f / (2.0f * 1080.0f), 1e-4f);
}

// The board of play between the display's bands, on the shapes a player meets:
// all of it inside the width with its room and between the bands with theirs,
// filling one of the two, its middle halfway between the bands. The 9:16
// reference keeps its zoom.
TEST(CameraPlayFit, TheBoardFillsTheRoomBetweenTheBandsAndSitsInTheirMiddle) {
    struct Case {
        int w, h;
        float bottom, top;  // the bands' inner edges, pixels from the bottom
    };
    const Case cases[] = {{1080, 1920, 260, 1620}, {540, 1260, 94, 1151}, {390, 844, 94, 736},
                          {360, 800, 87, 700},     {1280, 800, 108, 675}, {1280, 800, 25, 675},
                          {768, 1024, 139, 864},   {1920, 1080, 146, 911}};
    const CameraResolution::PlayBoard board{5, -2.934f, 3.204f};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.w << " x " << c.h << " bands " << c.bottom << " " << c.top);
        CameraResolution::Room room;
        room.screenWidth = c.w;
        room.screenHeight = c.h;
        room.safeWidth = static_cast<float>(c.w);
        room.bottom = c.bottom;
        room.top = c.top;
        const auto fit = CameraResolution::FitPlay(board, room);
        const rt::UiRect r = CameraResolution::BoardRectAt(board, fit, c.w, c.h);
        const float cell = r.width / 5.0f;
        const float sideRoom = std::min(r.xMin(), c.w - r.xMax());
        const float lowRoom = r.yMin() - c.bottom;
        const float highRoom = c.top - r.yMax();
        EXPECT_GE(sideRoom, CameraResolution::kSideRoomTall * cell - 0.01f);
        EXPECT_GE(lowRoom, CameraResolution::kBandRoom * cell - 0.01f);
        EXPECT_NEAR(lowRoom, highRoom, 0.5f) << "halfway between the bands";
        const bool fillsWidth = sideRoom <= CameraResolution::kSideRoom16_9 * cell + 0.01f;
        const bool fillsHeight = lowRoom <= CameraResolution::kBandRoom * cell + 0.01f;
        EXPECT_TRUE(fillsWidth || fillsHeight)
            << "board " << r.width << " x " << r.height << " at " << r.x << ", " << r.y;
    }
    CameraResolution::Room reference;
    reference.screenWidth = 1080;
    reference.screenHeight = 1920;
    reference.safeWidth = 1080.0f;
    reference.bottom = 260.0f;
    reference.top = 1620.0f;
    EXPECT_NEAR(CameraResolution::FitPlay(board, reference).size, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace display_test
