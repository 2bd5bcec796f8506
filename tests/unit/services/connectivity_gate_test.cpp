#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/connectivity_gate.hpp"
#include "foundation/configuration/network_configuration.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "foundation/texts/texts.hpp"
#include "interface/gui_event_system_lock.hpp"
#include "platform/core/world.hpp"
#include "platform/services/services.hpp"
#include "platform/time/time.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"
#include "services/internet_availability_check.hpp"
#include "services/internet_availability_panel.hpp"

namespace {

using tilerise::InternetAvailabilityCheck;
using tilerise::InternetAvailabilityPanel;
using tilerise::Messenger;

constexpr double kFrame = 1.0 / 60;

// The system's connectivity answer, set by the test; counts the questions and
// when (in real time) they were asked.
class ScriptedConnectivity : public rt::IConnectivityQuery {
  public:
    bool connected = true;
    mutable std::vector<double> askedAt;
    bool IsActiveNetworkConnectedOrConnecting() const override {
        askedAt.push_back(rt::Time::realtimeSinceStartup());
        return connected;
    }
};

// The gate and the panel as the game scene adds them, with the interface's event
// system and lock beside them. The gate listens to reachability and the panel to
// the connectivity query, so each can be driven alone. The shipped game plays
// offline; these tests ask for the build that needs a network.
class Connectivity : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPlayWithoutInternet(false);
        rt::Services::Reset();
        rt::Services::SetReachability(reachability);
        rt::Services::SetConnectivityQuery(connectivity);
        Messenger::AddListener(Message(), this, 1,
                               [this](bool locked) { lockEvents.push_back(locked); });
    }
    void TearDown() override {
        Messenger::RemoveListener<void(bool)>(Message(), this, 1);
        rt::Services::Reset();
        tilerise::NetworkConfiguration::SetInstance(nullptr);
    }
    static void SetPlayWithoutInternet(bool allowed) {
        auto config = std::make_shared<tilerise::NetworkConfiguration>();
        config->AllowPlayingWithoutInternet = allowed;
        tilerise::NetworkConfiguration::SetInstance(config);
    }
    static const char* Message() { return tilerise::Message::LockInput; }

    // Builds the scene objects; `beforeStart` may change fields before the first frame.
    void Build() {
        world.Build([&] {
            rt::GameObject* events = world.CreateGameObject("EventSystem");
            eventSystem = events->AddComponent<rt::EventSystem>();
            events->AddComponent<tilerise::QZ_GUIEventSystemLock>();
        });
        tilerise::AddConnectivityGate(world);
        gate =
            world.Find(tilerise::kInternetCheckObject)->GetComponent<InternetAvailabilityCheck>();
        panel =
            world.Find(tilerise::kInternetPanelObject)->GetComponent<InternetAvailabilityPanel>();
    }
    void Run(double seconds) {
        const double end = world.clock().realTime + seconds - 1e-9;
        while (world.clock().realTime < end)
            world.Step(kFrame);
    }
    // Steps until pred holds; the real time it took, or -1 after `limit` seconds.
    template <class Pred>
    double RunUntil(Pred pred, double limit) {
        const double start = world.clock().realTime;
        while (world.clock().realTime - start < limit) {
            world.Step(kFrame);
            if (pred()) return world.clock().realTime - start;
        }
        return -1;
    }
    bool OverlayShown() const { return gate->_canvas->activeSelf(); }
    bool NoConnectionShown() const { return gate->_noInternetConnectionPanel->activeSelf(); }
    bool SearchingShown() const { return gate->_searchInternetConnectionPanel->activeSelf(); }
    bool PanelMessageShown() const { return panel->PanelMessage->activeSelf(); }
    std::string NoConnectionText() const { return gate->_noInternetConnectionText->text; }
    void PressCheck() {
        rt::GameObject* button = world.Find(tilerise::kInternetCheckButton);
        ASSERT_NE(button, nullptr);
        button->GetComponent<rt::Button>()->onClick.Invoke();
    }
    void DisablePanel() { panel->allowPlayingWithoutInternet = true; }

    std::shared_ptr<rt::HeadlessReachability> reachability =
        std::make_shared<rt::HeadlessReachability>();
    std::shared_ptr<ScriptedConnectivity> connectivity = std::make_shared<ScriptedConnectivity>();
    rt::World world;
    rt::EventSystem* eventSystem = nullptr;
    InternetAvailabilityCheck* gate = nullptr;
    InternetAvailabilityPanel* panel = nullptr;
    std::vector<bool> lockEvents;
};

TEST_F(Connectivity, StartingUnreachableClosesTheGateAtOnceAndFreezesGameTime) {
    reachability->SetReachable(false);
    Build();
    DisablePanel();
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(NoConnectionShown());
    EXPECT_FALSE(SearchingShown());
    EXPECT_EQ(rt::Time::timeScale(), 0.0f);
    EXPECT_FALSE(gate->IsWatching());

    bool delayedRan = false;
    rt::Tweens::DelayedCall(
        0.5f, [&] { delayedRan = true; }, false);
    // The network comes back, but nobody is watching until the player asks.
    reachability->SetReachable(true);
    Run(12.0);
    EXPECT_FALSE(delayedRan);
    EXPECT_EQ(world.clock().gameTime, 0.0);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(rt::Time::timeScale(), 0.0f);
}

TEST_F(Connectivity, LosingTheNetworkIsNoticedAtTheNextLookWithinFiveSeconds) {
    Build();
    DisablePanel();
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(gate->IsWatching());
    Run(6.5);  // looks at 0, 5 (and next at 10)
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(rt::Time::timeScale(), 1.0f);

    reachability->SetReachable(false);
    const double noticed = RunUntil([&] { return OverlayShown(); }, 6.0);
    EXPECT_GT(noticed, 3.4);  // not before the next look at 10 s
    EXPECT_LE(noticed, 3.5 + 2 * kFrame);
    EXPECT_EQ(rt::Time::timeScale(), 0.0f);
    EXPECT_TRUE(NoConnectionShown());
    EXPECT_FALSE(gate->IsWatching());
}

TEST_F(Connectivity, ASearchThatFindsTheNetworkOpensTheGateTwoSecondsAfterThePress) {
    reachability->SetReachable(false);
    Build();
    DisablePanel();
    Run(1.0);
    reachability->SetReachable(true);
    PressCheck();
    EXPECT_TRUE(SearchingShown());
    EXPECT_FALSE(NoConnectionShown());
    EXPECT_TRUE(OverlayShown());

    gate->OnClickCheckButton();  // a second press during the search changes nothing
    const double opened = RunUntil([&] { return !OverlayShown(); }, 5.0);
    EXPECT_GE(opened, 2.0 - 1e-9);
    EXPECT_LE(opened, 2.0 + 2 * kFrame);
    EXPECT_EQ(rt::Time::timeScale(), 1.0f);
    EXPECT_FALSE(SearchingShown());
    EXPECT_TRUE(NoConnectionShown()) << "the overlay should come back with its message";
    EXPECT_TRUE(gate->IsWatching());

    // Watching again: the next loss closes the gate within five seconds.
    reachability->SetReachable(false);
    const double closed = RunUntil([&] { return OverlayShown(); }, 6.0);
    EXPECT_GE(closed, 0.0);
    EXPECT_LE(closed, 5.0 + 2 * kFrame);
    EXPECT_EQ(rt::Time::timeScale(), 0.0f);
}

TEST_F(Connectivity, ASearchWithoutTheNetworkLeavesTheGateClosedForAnotherTry) {
    reachability->SetReachable(false);
    Build();
    DisablePanel();
    PressCheck();
    Run(1.9);
    EXPECT_TRUE(SearchingShown());
    Run(0.2);
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(NoConnectionShown());
    EXPECT_FALSE(SearchingShown());
    EXPECT_EQ(rt::Time::timeScale(), 0.0f);
    EXPECT_FALSE(gate->IsWatching());

    reachability->SetReachable(true);
    PressCheck();
    Run(2.1);
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(rt::Time::timeScale(), 1.0f);
}

TEST_F(Connectivity, PanelAsksFirstAfterATenthOfASecondThenEverySecond) {
    connectivity->connected = false;
    Build();
    // The first frame's Start schedules the query; that frame's time counts.
    const double started = world.clock().realTime;
    Run(0.08);
    EXPECT_TRUE(connectivity->askedAt.empty());
    EXPECT_TRUE(panel->HasInternetConnection);
    EXPECT_FALSE(panel->NoInternetPanelIsVisible());

    Run(3.1);                                     // up to 3.18 s
    ASSERT_EQ(connectivity->askedAt.size(), 4u);  // at 0.1, 1.1, 2.1 and 3.1 s
    EXPECT_NEAR(connectivity->askedAt[0] - started, 0.1, 2 * kFrame);
    for (size_t i = 1; i < connectivity->askedAt.size(); ++i)
        EXPECT_NEAR(connectivity->askedAt[i] - connectivity->askedAt[i - 1], 1.0, 2 * kFrame);
    EXPECT_FALSE(panel->HasInternetConnection);
    EXPECT_TRUE(panel->NoInternetPanelIsVisible());
    EXPECT_EQ(rt::Time::timeScale(), 1.0f) << "the panel does not stop the clock";
}

TEST_F(Connectivity, PanelLocksInputOncePerChange) {
    Build();
    Run(2.0);
    EXPECT_TRUE(lockEvents.empty());
    EXPECT_TRUE(eventSystem->enabled());

    connectivity->connected = false;
    Run(10.0);
    EXPECT_EQ(lockEvents, std::vector<bool>{true});
    EXPECT_TRUE(panel->NoInternetPanelIsVisible());
    EXPECT_TRUE(tilerise::QZ_GUIEventSystemLock::instance()->locked);
    EXPECT_FALSE(eventSystem->enabled());

    connectivity->connected = true;
    Run(3.0);
    EXPECT_EQ(lockEvents, (std::vector<bool>{true, false}));
    EXPECT_FALSE(panel->NoInternetPanelIsVisible());
    EXPECT_FALSE(tilerise::QZ_GUIEventSystemLock::instance()->locked);
    EXPECT_TRUE(eventSystem->enabled());
}

TEST_F(Connectivity, PanelWithPlayWithoutInternetNeverAsksNorShows) {
    connectivity->connected = false;
    Build();
    DisablePanel();
    Run(5.0);
    EXPECT_TRUE(connectivity->askedAt.empty());
    EXPECT_FALSE(panel->keepChecking);
    EXPECT_TRUE(panel->HasInternetConnection);
    EXPECT_FALSE(panel->NoInternetPanelIsVisible());
    EXPECT_TRUE(lockEvents.empty());
    // Even a query made by hand does not bring the panel up.
    panel->CheckInternetConnectivity_Android();
    Run(0.5);
    EXPECT_FALSE(panel->HasInternetConnection);
    EXPECT_FALSE(panel->NoInternetPanelIsVisible());
}

// With the network gone the gate stops the clock and the panel locks the board.
// Were the panel's query on game time it would stop with the clock, never see
// the network come back, and the game could never be resumed; it runs on real
// time so the lock lifts.
TEST_F(Connectivity, PanelQueriesGoOnUnderTheClosedGateSoThePlayerCanResume) {
    Build();
    Run(1.5);
    EXPECT_EQ(connectivity->askedAt.size(), 2u);
    reachability->SetReachable(false);
    connectivity->connected = false;
    Run(5.0);
    ASSERT_EQ(rt::Time::timeScale(), 0.0f);
    ASSERT_TRUE(panel->NoInternetPanelIsVisible());
    const size_t atClose = connectivity->askedAt.size();
    Run(3.0);
    EXPECT_GE(connectivity->askedAt.size(), atClose + 2);

    reachability->SetReachable(true);
    connectivity->connected = true;
    EXPECT_GE(RunUntil([&] { return !panel->NoInternetPanelIsVisible(); }, 1.5), 0.0);
    rt::GameObject* check = world.Find(tilerise::kInternetCheckButton);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(eventSystem->Press(*check->GetComponent<rt::Button>()));
    Run(2.1);
    EXPECT_EQ(rt::Time::timeScale(), 1.0f);
    EXPECT_FALSE(OverlayShown());
}

TEST_F(Connectivity, TheReachabilityVariantReadsTheReachabilityStatus) {
    Build();
    DisablePanel();
    for (auto status : {rt::NetworkReachability::NotReachable,
                        rt::NetworkReachability::ReachableViaCarrierDataNetwork,
                        rt::NetworkReachability::ReachableViaLocalAreaNetwork}) {
        reachability->SetStatus(status);
        panel->CheckInternetConnectivity_IOS();
        EXPECT_EQ(panel->HasInternetConnection, status != rt::NetworkReachability::NotReachable)
            << rt::NetworkReachabilityName(status);
    }
}

TEST_F(Connectivity, TheDefaultConnectivityQueryFollowsReachability) {
    rt::Services::SetConnectivityQuery(nullptr);
    Build();
    Run(1.5);
    EXPECT_TRUE(panel->HasInternetConnection);
    reachability->SetStatus(rt::NetworkReachability::NotReachable);
    Run(1.0);
    EXPECT_FALSE(panel->HasInternetConnection);
}

// Both down: the gate's overlay is the one message on screen, and its check
// button answers although the panel still holds the board. Before, the panel's
// lock switched the button off with every other control and its banner
// contradicted the gate's card.
TEST_F(Connectivity, UnderTheClosedGateThePanelStepsAsideAndCheckAnswers) {
    Build();
    reachability->SetReachable(false);
    connectivity->connected = false;
    Run(1.5);
    ASSERT_TRUE(panel->NoInternetPanelIsVisible());
    ASSERT_FALSE(OverlayShown());
    EXPECT_TRUE(PanelMessageShown()) << "alone, the panel says why the board is locked";
    EXPECT_FALSE(eventSystem->enabled());

    ASSERT_GE(RunUntil([&] { return OverlayShown(); }, 6.0), 0.0);
    Run(2 * kFrame);
    EXPECT_TRUE(panel->NoInternetPanelIsVisible());
    EXPECT_FALSE(PanelMessageShown());
    EXPECT_TRUE(eventSystem->enabled());
    EXPECT_EQ(lockEvents, std::vector<bool>{true}) << "the board stays locked";

    rt::GameObject* check = world.Find(tilerise::kInternetCheckButton);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(eventSystem->Press(*check->GetComponent<rt::Button>()));
    EXPECT_TRUE(SearchingShown());

    // The network comes back: the panel lets go before the gate does.
    reachability->SetReachable(true);
    connectivity->connected = true;
    Run(2.1);
    EXPECT_FALSE(OverlayShown());
    EXPECT_FALSE(panel->NoInternetPanelIsVisible());
    EXPECT_TRUE(eventSystem->enabled());
    EXPECT_FALSE(tilerise::QZ_GUIEventSystemLock::instance()->locked);
    EXPECT_EQ(lockEvents, (std::vector<bool>{true, false}));
}

// A search that finds nothing says so and shakes the card (on real time, under
// the stopped clock); the next good search puts the first message back.
TEST_F(Connectivity, ACheckThatFindsNothingSaysStillOfflineAndShakesTheCard) {
    reachability->SetReachable(false);
    Build();
    DisablePanel();
    auto* card = gate->_noInternetConnectionPanel->GetComponent<rt::RectTransform>();
    ASSERT_NE(card, nullptr);
    const glm::vec2 rest = card->anchoredPosition;
    EXPECT_EQ(NoConnectionText(), tilerise::Text(InternetAvailabilityCheck::kNoConnectionText));

    PressCheck();
    Run(2.0 + 2 * kFrame);
    ASSERT_TRUE(NoConnectionShown());
    EXPECT_EQ(NoConnectionText(), tilerise::Text(InternetAvailabilityCheck::kStillOfflineText));
    float furthest = 0.0f;
    const double shook = RunUntil(
        [&] {
            furthest = std::max(furthest, std::abs(card->anchoredPosition.x - rest.x));
            return card->anchoredPosition == rest && furthest > 0.0f;
        },
        1.0);
    EXPECT_GT(furthest, 5.0f);
    EXPECT_GE(shook, 0.0) << "the card comes back to rest";
    EXPECT_LE(shook, InternetAvailabilityCheck::kShakeTime + 2 * kFrame);
    EXPECT_EQ(rt::Time::timeScale(), 0.0f);

    reachability->SetReachable(true);
    PressCheck();
    Run(2.1);
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(NoConnectionText(), tilerise::Text(InternetAvailabilityCheck::kNoConnectionText));
}

// In reduced motion the still-offline message is the whole answer: the card
// stays where it stands.
TEST_F(Connectivity, InReducedMotionACheckThatFindsNothingSaysSoWithoutAShake) {
    reachability->SetReachable(false);
    world.screen().reducedMotion = true;
    Build();
    DisablePanel();
    auto* card = gate->_noInternetConnectionPanel->GetComponent<rt::RectTransform>();
    ASSERT_NE(card, nullptr);
    const glm::vec2 rest = card->anchoredPosition;

    PressCheck();
    Run(2.0 + 2 * kFrame);
    ASSERT_TRUE(NoConnectionShown());
    EXPECT_EQ(NoConnectionText(), tilerise::Text(InternetAvailabilityCheck::kStillOfflineText));
    float furthest = 0.0f;
    RunUntil(
        [&] {
            furthest = std::max(furthest, std::abs(card->anchoredPosition.x - rest.x));
            return false;
        },
        InternetAvailabilityCheck::kShakeTime + 0.1);
    EXPECT_EQ(furthest, 0.0f);
}

// The shipped game plays offline: neither the gate nor the panel ever looks,
// covers the game, stops the clock or locks a control, whether the network is
// gone at the start or goes while playing.
class ShippedConnectivity : public Connectivity, public ::testing::WithParamInterface<bool> {};

TEST_P(ShippedConnectivity, TheGamePlaysOffline) {
    tilerise::NetworkConfiguration::SetInstance(nullptr);
    ASSERT_TRUE(tilerise::NetworkConfiguration::instance().AllowPlayingWithoutInternet);
    const bool reachableAtStart = GetParam();
    reachability->SetReachable(reachableAtStart);
    connectivity->connected = reachableAtStart;
    Build();
    reachability->SetReachable(false);
    connectivity->connected = false;
    Run(12.0);
    EXPECT_FALSE(OverlayShown());
    EXPECT_FALSE(gate->IsWatching());
    EXPECT_EQ(rt::Time::timeScale(), 1.0f);
    EXPECT_FALSE(panel->NoInternetPanelIsVisible());
    EXPECT_TRUE(connectivity->askedAt.empty());
    EXPECT_TRUE(lockEvents.empty());
    EXPECT_TRUE(eventSystem->enabled());
}

INSTANTIATE_TEST_SUITE_P(NetworkAtStart, ShippedConnectivity, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "LostWhilePlaying" : "OfflineFromTheStart";
                         });

}  // namespace
