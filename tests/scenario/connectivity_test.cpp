#include <gtest/gtest.h>

#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;

// The build that needs a network to play; the shipped one plays offline.
constexpr const char* kNeedsNetwork =
    "--set NetworkConfiguration.AllowPlayingWithoutInternet=false";

// The network goes away and comes back: the panel locks input once and unlocks
// once, the gate stops game time until its check button is pressed, and a
// press on the gate goes through once the panel has let go of the controls.
TEST(ConnectivityScenario, TheGameWaitsBehindTheGateAndResumesAfterTheCheck) {
    auto run = scenario::RunSim(
        "settle\nnet off\nwait 6\ndump state\n"
        "net on\nwait 1.2\ndump state\n"
        "press InternetAvailabilityCheck/CheckButton\nwait 3\ndump state\n",
        kNeedsNetwork);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<bool> locks;
    for (const auto& e : run.Events()) {
        if (e["event"] == "LockInput") locks.push_back(e["args"][0].get<bool>());
    }
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    EXPECT_TRUE(run.Dump("state", 0)["locked"].get<bool>());
    EXPECT_FALSE(run.Dump("state", 1)["locked"].get<bool>());
    auto presses = run.With("press");
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_TRUE(presses[0]["delivered"].get<bool>());

    // Game time stood still behind the gate: the unlock came at the game time
    // the gate closed at, 5 s, although more than 6 s of real time had passed.
    for (const auto& e : run.Events()) {
        if (e["event"] == "LockInput" && !e["args"][0].get<bool>()) {
            EXPECT_NEAR(e["time"].get<double>(), 5.0, 0.02);
            EXPECT_GT(e["frame"].get<int>(), 6 * 60);
        }
    }
}

TEST(ConnectivityScenario, PressingTheGateWhileItIsOpenIsAnError) {
    auto run =
        scenario::RunSim("settle\npress InternetAvailabilityCheck/CheckButton\n", kNeedsNetwork);
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_EQ(run.With("error").size(), 1u);
}

// With the gate closed and the panel still holding the board, Check is taken
// and answers "still offline"; before, the panel's lock swallowed the press.
TEST(ConnectivityScenario, CheckAnswersWhileStillOffline) {
    auto run = scenario::RunSim(
        "settle\nnet off\nwait 6\npress InternetAvailabilityCheck/CheckButton\nwait 3\n"
        "dump state\n",
        kNeedsNetwork);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto presses = run.With("press");
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_TRUE(presses[0]["delivered"].get<bool>());
    EXPECT_TRUE(run.Dump("state", 0)["locked"].get<bool>()) << "the board stays locked";
}

// The shipped game: the network goes and play goes on, taps and all.
TEST(ConnectivityScenario, TheShippedGamePlaysWithoutANetwork) {
    auto run = scenario::RunSim("settle\nnet off\nwait 8\ndump state\nautoplay 20\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_FALSE(run.Dump("state", 0)["locked"].get<bool>());
    auto summary = run.With("autoplay");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0]["autoplay"]["taps"].get<int>(), 20);
}

}  // namespace
