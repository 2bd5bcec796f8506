/*
 * Checks which analytics calls the game's events lead to. A fixture installs a recording analytics
 * service and builds a small world holding a game manager, the analytics facade and, where asked,
 * the tap handler. Tests set the saved progress, then drive the facade through the message bus,
 * the presenter or a direct call, and compare the recorded calls with the expected list. The saved
 * tile record is shared by the facade, which reads it, and the tap handler, which raises it, so
 * the order in which the two are created decides some results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/scene_presenter.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/core/world.hpp"
#include "platform/services/services.hpp"
#include "rules/score_manager.hpp"
#include "rules/tap_manager.hpp"
#include "services/analytics_manager.hpp"
#include "services/qz_analytics_manager.hpp"
#include "unit/gameflow/gameflow_support.hpp"

namespace {

using namespace tilerise;
using Call = rt::AnalyticsCall;

constexpr double kFrame = 1.0 / 60.0;

// The level goes into the call as text in its name; the value stays 0.
Call Progression(rt::ProgressionStatus status, const char* name) {
    return {Call::Kind::Progression, status, name, 0};
}
// The number is the call's value here. Start only fills the status field, as it does in the
// expected Initialize call.
Call TileUnlocked(int value) {
    return {Call::Kind::Design, rt::ProgressionStatus::Start, "tile_unlocked", value};
}

// A game manager with a fresh record (never stepped, so no board is built), the
// analytics facade, and every analytics call recorded.
class AnalyticsManagerTest : public ::testing::Test {
  protected:
    // The recorder is in place before a test calls Build, so calls made from creation onwards are
    // caught.
    void SetUp() override {
        analytics = std::make_shared<rt::HeadlessAnalytics>();
        rt::Services::SetAnalytics(analytics);
        ScoreManager::ResetForTests();
    }
    // The world goes first, so its components are destroyed while the services are still set.
    void TearDown() override {
        world.reset();
        ScoreManager::ResetForTests();
        rt::Services::Reset();
    }

    // The managers in the order given: the bus calls listeners in the order
    // they subscribed, which is the order of creation.
    void Build(bool analyticsFirst, bool withTapManager) {
        // A second Build in one test destroys the previous world at this assignment, before the
        // new objects are created. Pointers into the old world are dead from here on.
        world = std::make_unique<rt::World>();
        world->Build([&] {
            game = world->CreateGameObject("GameManager")->AddComponent<GameManager>();
            game->presenter = std::make_shared<ScenePresenter>(*world);
            if (analyticsFirst) AddAnalytics();
            if (withTapManager) world->CreateGameObject("TapManager")->AddComponent<TapManager>();
            if (!analyticsFirst) AddAnalytics();
        });
    }
    void AddAnalytics() {
        manager = world->CreateGameObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
    }

    gameflow_test::SaveFolder save;
    gameflow_test::BusRecorder bus;
    std::shared_ptr<rt::HeadlessAnalytics> analytics;
    std::unique_ptr<rt::World> world;
    // Both point into the current world, which owns them; Build sets them again.
    GameManager* game = nullptr;
    AnalyticsManager* manager = nullptr;
};

// The second step is there to show that a later frame does not initialise again.
TEST_F(AnalyticsManagerTest, InitialisesOnceOnItsFirstFrame) {
    Build(true, false);
    EXPECT_TRUE(analytics->Calls().empty());
    world->Step(kFrame);
    world->Step(kFrame);
    EXPECT_EQ(analytics->Calls(),
              (std::vector<Call>{{Call::Kind::Initialize, rt::ProgressionStatus::Start, "", 0}}));
}

// The record is the saved one before the broadcast of value; sent tells whether exactly one
// tile_unlocked call is expected.
struct TileCase {
    const char* what;
    int value;
    bool newHighest;
    int record;
    bool tutorialDone;
    bool sent;
};

// An event needs all three: the new-highest flag, a finished tutorial and a value strictly above
// the record. So 9 over 8 is sent and 9 over 9 is not, while 2 over 0 shows that small numbers
// count too.
TEST_F(AnalyticsManagerTest, TileUnlockedFollowsTheRecordAndTutorialRules) {
    const TileCase cases[] = {
        {"above the record, after the tutorial", 9, true, 8, true, true},
        {"equal to the record", 9, true, 9, true, false},
        {"below the record", 9, true, 12, true, false},
        {"the elimination's notice", 9, false, 8, true, false},
        {"during the tutorial", 9, true, 8, false, false},
        {"a small first record", 2, true, 0, true, true},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.what);
        Build(true, false);
        game->Progress.TileNumberRecord = c.record;
        game->Progress.tutorialDone = c.tutorialDone;
        // The recorder outlives the worlds of the loop, so the call sent in the first case would
        // otherwise show up in the later ones.
        analytics->Clear();
        Messenger::Broadcast(Message::OnNewBiggestNumber, c.value, c.newHighest);
        std::vector<Call> expected;
        if (c.sent) expected.push_back(TileUnlocked(c.value));
        EXPECT_EQ(analytics->Calls(), expected);
    }
}

TEST_F(AnalyticsManagerTest, HearsTheNewRecordBeforeTheTapHandlerRaisesIt) {
    Build(true, true);
    game->Progress.TileNumberRecord = 8;
    game->Progress.tutorialDone = true;
    Messenger::Broadcast(Message::OnNewBiggestNumber, 9, true);
    EXPECT_EQ(analytics->Calls(), (std::vector<Call>{TileUnlocked(9)}));
    EXPECT_EQ(game->Progress.TileNumberRecord, 9);
    // The same number again is no longer new.
    Messenger::Broadcast(Message::OnNewBiggestNumber, 9, true);
    EXPECT_EQ(analytics->Calls().size(), 1u);
}

// The tap handler has already stored 9 when the facade compares, so it sees 9 against 9 and sends
// nothing.
TEST_F(AnalyticsManagerTest, AfterTheTapHandlerTheRecordIsAlreadyRaised) {
    // Why the scene creates the facade first: the other order loses the event.
    Build(false, true);
    game->Progress.TileNumberRecord = 8;
    game->Progress.tutorialDone = true;
    Messenger::Broadcast(Message::OnNewBiggestNumber, 9, true);
    EXPECT_TRUE(analytics->Calls().empty());
}

// Losing moves the saved level from 12 to 13, yet the failure must carry the 12 its start was
// reported with. The completion sent afterwards reads the level as it then stands, 13.
TEST_F(AnalyticsManagerTest, ALostRunAtLevel12StartsAndFailsAs12) {
    Build(true, false);
    game->Progress.Level = 12;
    game->presenter->RunStarted();
    game->OnLevelLose();
    EXPECT_EQ(analytics->Calls(),
              (std::vector<Call>{Progression(rt::ProgressionStatus::Start, "12"),
                                 Progression(rt::ProgressionStatus::Fail, "12")}));
    EXPECT_EQ(game->Progress.Level, 13);
    analytics->Clear();
    manager->LevelCompleteEvent();
    EXPECT_EQ(analytics->Calls(),
              (std::vector<Call>{Progression(rt::ProgressionStatus::Complete, "13")}));
}

TEST_F(AnalyticsManagerTest, SwitchedOffItHearsAndSendsNothing) {
    Build(true, false);
    game->Progress.TileNumberRecord = 1;
    game->Progress.tutorialDone = true;
    // With a record of 1 and the tutorial done, the 9 below would be sent, so the silence comes
    // from the inactive object alone. Both routes are tried: the presenter's run events and the
    // bus.
    manager->gameObject().SetActive(false);
    game->presenter->RunStarted();
    game->presenter->RunLost();
    Messenger::Broadcast(Message::OnNewBiggestNumber, 9, true);
    EXPECT_TRUE(analytics->Calls().empty());
}

TEST_F(AnalyticsManagerTest, TheInertCompanionReadsTheSavedScore) {
    Build(true, false);
    auto* qz = world->CreateGameObject("QZAnalyticsManager")->AddComponent<QZAnalyticsManager>();
    game->Progress.score = 340;
    EXPECT_FLOAT_EQ(qz->GetLevelScore(), 340.0f);
    game->SetGameState(GameState::Gameplay);
    // The world is never stepped here, so not even the Initialize call is expected.
    EXPECT_TRUE(analytics->Calls().empty());
}

}  // namespace
