/*
 * Checks the process-wide Services table through its headless implementations, which record calls
 * and hold back answers. A test keeps its own shared pointer to the implementation it installs,
 * drives it from the device's side, and makes the calls through Services as game code would.
 * Callbacks for HTTP, the social SDK and the storage kit wait for Services::Pump, which a world's
 * Step also reaches, while observers are told during the call itself. The table outlives a single
 * test, so it is reset around each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/services/services.hpp"

namespace {

using rt::Services;

// Installed objects may hold callbacks that capture a test's locals by reference. Those locals are
// gone by TearDown, so the reset there takes the objects out before a later test could reach them.
// The reset in SetUp covers whatever ran before this fixture.
class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override { Services::Reset(); }
    void TearDown() override { Services::Reset(); }
};

TEST_F(ServicesTest, HttpAnswersArriveAtTheNextPumpNeverInsideGet) {
    auto http = std::make_shared<rt::HeadlessHttpClient>();
    Services::SetHttp(http);
    std::vector<std::string> answers;
    // Answering from the observer is answering during Get: it must still wait.
    http->SetObserver([&](size_t index, const rt::HeadlessHttpClient::Request& request) {
        // The index is the request's position in the order of the Get calls, here 1 for the fast
        // one.
        if (request.url == "https://fast") http->Respond(index, rt::HttpResult::Success("quick"));
    });
    auto record = [&](const rt::HttpResult& r) {
        // Flattens an answer to one string, so that body, error text and status can all be
        // compared at once.
        answers.push_back(r.ok ? r.body : "error:" + r.error + ":" + std::to_string(r.status));
    };

    Services::Http().Get("https://time/api", {{"Content-Type", "application/json"}}, record);
    Services::Http().Get("https://fast", {}, record);
    Services::Http().Get("https://other", {}, record);
    EXPECT_TRUE(answers.empty());
    ASSERT_EQ(http->Requests().size(), 3u);
    EXPECT_EQ(http->Requests()[0].url, "https://time/api");
    EXPECT_EQ(http->Requests()[0].headers, (rt::HttpHeaders{{"Content-Type", "application/json"}}));
    // Pending means not yet answered, not undelivered: the fast request no longer counts although
    // its callback has still to run.
    EXPECT_EQ(http->PendingCount(), 2u);

    // Answered out of order on purpose, 2 before 0, to tell the order of answers from the order of
    // requests.
    EXPECT_TRUE(http->Respond(2, rt::HttpResult::Failure("Cannot connect to destination host")));
    EXPECT_TRUE(http->Respond(0, rt::HttpResult::Failure("HTTP/1.1 404 Not Found", 404)));
    // A request takes one answer: index 0 already has its own, and index 3 is past the last
    // request. Both are refused and must add nothing to the pump below.
    EXPECT_FALSE(http->Respond(0, rt::HttpResult::Success("twice")));
    EXPECT_FALSE(http->Respond(3, rt::HttpResult::Success("nobody asked")));
    EXPECT_TRUE(answers.empty());

    Services::Pump();
    // Delivery follows the order of the answers, requests 1, 2, 0. A failure given without a
    // status reports 0.
    EXPECT_EQ(answers,
              (std::vector<std::string>{"quick", "error:Cannot connect to destination host:0",
                                        "error:HTTP/1.1 404 Not Found:404"}));
    Services::Pump();
    EXPECT_EQ(answers.size(), 3u);  // each callback once
    EXPECT_EQ(http->PendingCount(), 0u);
}

// There is no explicit Pump here: Step delivers the answers, and the callback sees InFrame() as
// true.
TEST_F(ServicesTest, HttpCallbackRunsInsideAFrameOfTheWorld) {
    rt::World world;
    auto http = std::make_shared<rt::HeadlessHttpClient>();
    Services::SetHttp(http);
    std::vector<bool> inFrame;
    std::vector<std::string> order;
    Services::Http().Get("https://a", {}, [&](const rt::HttpResult&) {
        inFrame.push_back(world.InFrame());
        order.push_back("a");
        // A request made from a callback is answered no sooner than the next frame.
        Services::Http().Get("https://b", {}, [&](const rt::HttpResult&) { order.push_back("b"); });
        // The request just made has index 1. It is answered while the pump is still delivering, so
        // a pump that also took answers added meanwhile would run b in this same frame.
        http->Respond(1, rt::HttpResult::Success(""));
    });
    http->Respond(0, rt::HttpResult::Success("{}"));
    EXPECT_TRUE(inFrame.empty());
    world.Step(1.0 / 60);
    EXPECT_EQ(inFrame, std::vector<bool>{true});
    EXPECT_EQ(order, std::vector<std::string>{"a"});
    world.Step(1.0 / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

// No connectivity query is installed, so the default one answers, and it has to read the
// reachability status at each call rather than keep an earlier result.
TEST_F(ServicesTest, ConnectivityQueryFollowsReachabilityByDefault) {
    auto reach = std::make_shared<rt::HeadlessReachability>();
    Services::SetReachability(reach);
    EXPECT_EQ(Services::Reachability().Status(),
              rt::NetworkReachability::ReachableViaLocalAreaNetwork);
    struct Case {
        rt::NetworkReachability status;
        bool connected;
    };
    const Case cases[] = {
        {rt::NetworkReachability::NotReachable, false},
        {rt::NetworkReachability::ReachableViaCarrierDataNetwork, true},
        {rt::NetworkReachability::ReachableViaLocalAreaNetwork, true},
    };
    for (const auto& c : cases) {
        reach->SetStatus(c.status);
        EXPECT_EQ(Services::ConnectivityQuery().IsActiveNetworkConnectedOrConnecting(), c.connected)
            << rt::NetworkReachabilityName(c.status);
    }
    // SetReachable is the yes-or-no form of SetStatus; false must give the same NotReachable
    // status as the first case above.
    reach->SetReachable(false);
    EXPECT_EQ(Services::Reachability().Status(), rt::NetworkReachability::NotReachable);
    EXPECT_FALSE(Services::ConnectivityQuery().IsActiveNetworkConnectedOrConnecting());
    reach->SetReachable(true);
    EXPECT_TRUE(Services::ConnectivityQuery().IsActiveNetworkConnectedOrConnecting());
}

TEST_F(ServicesTest, HeadlessServicesRecordAndTellTheirObserverInOrder) {
    auto haptics = std::make_shared<rt::HeadlessHaptics>();
    auto analytics = std::make_shared<rt::HeadlessAnalytics>();
    auto opener = std::make_shared<rt::HeadlessUrlOpener>();
    Services::SetHaptics(haptics);
    Services::SetAnalytics(analytics);
    Services::SetUrlOpener(opener);
    // One trace shared by three services shows the order of calls between them, which their
    // separate records cannot.
    std::vector<std::string> trace;
    haptics->SetObserver([&](rt::HapticStrength s) {
        trace.push_back(std::string("haptic ") + rt::HapticStrengthName(s));
    });
    analytics->SetObserver([&](const rt::AnalyticsCall& c) {
        trace.push_back("analytics " + std::string(rt::ProgressionStatusName(c.status)) + " " +
                        c.name + " " + std::to_string(c.value));
    });
    opener->SetObserver([&](const std::string& url) { trace.push_back("open " + url); });

    Services::Analytics().Initialize();
    Services::Haptics().Pulse(rt::HapticStrength::Light);
    Services::Analytics().Progression(rt::ProgressionStatus::Start, "12");
    Services::Haptics().Pulse(rt::HapticStrength::Heavy);
    Services::Analytics().Progression(rt::ProgressionStatus::Fail, "12");
    Services::Analytics().Design("tile_unlocked", 9);
    Services::UrlOpener().Open("https://example.org/privacy");

    // Initialize has an empty name, hence the two spaces in "Start  0". Start is also the status
    // that Initialize and Design calls carry without having been given one, so the trace alone
    // does not tell the kinds apart; the comparison of Calls() below does.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "analytics Start  0", "haptic Light", "analytics Start 12 0",
                         "haptic Heavy", "analytics Fail 12 0", "analytics Start tile_unlocked 9",
                         "open https://example.org/privacy"}));
    EXPECT_EQ(haptics->Pulses(), (std::vector<rt::HapticStrength>{rt::HapticStrength::Light,
                                                                  rt::HapticStrength::Heavy}));
    using K = rt::AnalyticsCall::Kind;
    EXPECT_EQ(analytics->Calls(),
              (std::vector<rt::AnalyticsCall>{
                  {K::Initialize, rt::ProgressionStatus::Start, "", 0},
                  {K::Progression, rt::ProgressionStatus::Start, "12", 0},
                  {K::Progression, rt::ProgressionStatus::Fail, "12", 0},
                  {K::Design, rt::ProgressionStatus::Start, "tile_unlocked", 9}}));
    EXPECT_EQ(opener->Opened(), std::vector<std::string>{"https://example.org/privacy"});
}

TEST_F(ServicesTest, SocialSdkCompletesAtThePumpAndReportsCoverChanges) {
    // A failed start must still call back, and cover changes are still reported after it. The
    // callback carries no result, so success is read from IsInitialized().
    for (bool succeeds : {true, false}) {
        auto social = std::make_shared<rt::HeadlessSocialSdk>();
        social->SetInitSucceeds(succeeds);
        Services::SetSocial(social);
        std::vector<std::string> seen;
        rt::LogCapture log;
        Services::Social().Init(
            [&] { seen.push_back(Services::Social().IsInitialized() ? "init ok" : "init failed"); },
            [&](bool shown) { seen.push_back(shown ? "shown" : "hidden"); });
        EXPECT_TRUE(seen.empty());
        EXPECT_FALSE(Services::Social().IsInitialized());
        EXPECT_TRUE(log.Contains("Social SDK stand-in"));

        // Both changes are made before the pump, while the start is still waiting. They queue
        // behind it, so the start's result is seen first, and hiding then showing arrives as two
        // reports instead of cancelling out.
        social->SetGameShown(false);
        social->SetGameShown(true);
        Services::Pump();
        EXPECT_EQ(seen, (std::vector<std::string>{succeeds ? "init ok" : "init failed", "hidden",
                                                  "shown"}));
        Services::Pump();
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_EQ(social->InitCount(), 1);
    }
}

TEST_F(ServicesTest, StorageKitDeliversEachSignalToItsOwnHandler) {
    auto kit = std::make_shared<rt::HeadlessObscuredStorageKit>();
    Services::SetStorageKit(kit);
    // The inner block ends the log capture once the start-up line has been checked.
    std::vector<std::string> seen;
    {
        rt::LogCapture log;
        Services::StorageKit().Initialize();
        EXPECT_TRUE(log.Contains("storage kit stand-in"));
    }
    Services::StorageKit().SetIntegrityHandlers([&] { seen.push_back("tampered"); },
                                                [&] { seen.push_back("foreign"); });
    // Raised in the opposite order to the handlers' parameters, so swapped handlers or a fixed
    // delivery order would both show up in the comparison.
    kit->Raise(rt::StorageIntegritySignal::ForeignDeviceData);
    kit->Raise(rt::StorageIntegritySignal::DataTampered);
    EXPECT_TRUE(seen.empty());
    Services::Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"foreign", "tampered"}));
    EXPECT_EQ(kit->InitializeCount(), 1);
}

// The player's switch sits in front of whatever device is installed: while
// it is off no pulse reaches it, whichever implementation it is, and an
// implementation installed meanwhile is still behind the switch.
TEST_F(ServicesTest, HapticsSwitchedOffReachNoDeviceUntilSwitchedOnOrReset) {
    auto first = std::make_shared<rt::HeadlessHaptics>();
    Services::SetHaptics(first);
    Services::SetHapticsEnabled(false);
    EXPECT_FALSE(Services::HapticsEnabled());
    Services::Haptics().Pulse(rt::HapticStrength::Heavy);
    auto second = std::make_shared<rt::HeadlessHaptics>();
    // Installing a device must not turn the switch back on, so the light pulse below is dropped
    // too.
    Services::SetHaptics(second);
    Services::Haptics().Pulse(rt::HapticStrength::Light);
    EXPECT_TRUE(first->Pulses().empty());
    EXPECT_TRUE(second->Pulses().empty());

    Services::SetHapticsEnabled(true);
    Services::Haptics().Pulse(rt::HapticStrength::Medium);
    // Only the medium pulse is there: pulses made while the switch was off are lost, not saved up
    // for later.
    EXPECT_EQ(second->Pulses(), std::vector<rt::HapticStrength>{rt::HapticStrength::Medium});

    // Left off on purpose, so that the reset has a switch to turn back on.
    Services::SetHapticsEnabled(false);
    Services::Reset();
    EXPECT_TRUE(Services::HapticsEnabled());
    auto third = std::make_shared<rt::HeadlessHaptics>();
    Services::SetHaptics(third);
    Services::Haptics().Pulse(rt::HapticStrength::Light);
    EXPECT_EQ(third->Pulses().size(), 1u);
}

TEST_F(ServicesTest, InstalledImplementationsAreUsedUntilReset) {
    // Not derived from the headless class, so the casts below can tell an installed object from
    // the default one.
    struct CountingHaptics : rt::IHaptics {
        int pulses = 0;
        void Pulse(rt::HapticStrength) override { ++pulses; }
    };
    auto mine = std::make_shared<CountingHaptics>();
    Services::SetHaptics(mine);
    Services::Haptics().Pulse(rt::HapticStrength::Medium);
    EXPECT_EQ(mine->pulses, 1);

    Services::SetHaptics(nullptr);  // back to a headless one
    // The cast gives null for any other type, so a non-null result proves that a headless object
    // is in place.
    EXPECT_NE(dynamic_cast<rt::HeadlessHaptics*>(&Services::Haptics()), nullptr);
    Services::SetHaptics(mine);
    Services::Reset();
    Services::Haptics().Pulse(rt::HapticStrength::Medium);
    // The test's own pointer keeps the object alive after the reset, so its count can still be
    // read: it stays at 1 because the last pulse went to the default.
    EXPECT_EQ(mine->pulses, 1);
    EXPECT_NE(dynamic_cast<rt::HeadlessAdvertisingSdk*>(&Services::Advertising()), nullptr);

    rt::LogCapture log;
    Services::Advertising().Initialize();
    EXPECT_TRUE(log.Contains("Advertising SDK stand-in"));
}

}  // namespace
