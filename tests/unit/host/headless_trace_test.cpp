/*
 * Runs the game without a window and checks the JSON trace that the driver writes to a string
 * stream. The first test steps one frame, then calls the messenger, log and platform services
 * directly, and compares the lines that result with the expected ones in call order. The second
 * destroys the driver and checks that later broadcasts and logs leave the stream unchanged. The
 * messenger and log are reached through static calls, so the driver's lifetime decides whether
 * their output lands in the trace.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "host/headless_run.hpp"
#include "model/game_state.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/services/services.hpp"

namespace {

// Expects one complete JSON value per line; a blank or malformed line makes parse throw, which
// fails the test.
std::vector<nlohmann::ordered_json> Lines(const std::string& text) {
    std::vector<nlohmann::ordered_json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

// The driver's hooks turn what the game does into trace lines, in order.
TEST(SimTrace, BroadcastsLogsHapticsAnalyticsAndAddressesBecomeLines) {
    std::ostringstream out;
    {
        tilerise::host::HeadlessOptions options;
        tilerise::host::HeadlessRun driver(options, out);
        ASSERT_EQ(driver.Setup(), 0);
        // One step of 1/60 s puts the trace at frame 1, time 0.016667 after rounding to six
        // decimals, as the expected lines below have it.
        driver.world().Step(1.0 / 60);
        rt::Log::Info("mark");
        tilerise::Messenger::Broadcast(tilerise::Message::PreGameStateChange,
                                       tilerise::GameState::Gameplay,
                                       tilerise::GameState::PreGameplay);
        // Appears in the trace under another name, OnTapUpdate, which is why the filter and the
        // checks below look for that.
        tilerise::Messenger::Broadcast(tilerise::Message::OnEnergyUpdate, 4);
        rt::Log::Warning("careful");
        rt::Services::Haptics().Pulse(rt::HapticStrength::Heavy);
        rt::Services::Analytics().Progression(rt::ProgressionStatus::Fail, "3");
        rt::Services::Analytics().Design("tile_unlocked", 7);
        rt::Services::UrlOpener().Open("https://example.org/privacy");
    }
    // What follows the mark, less what the game scene's own listeners answer.
    auto lines = Lines(out.str());
    std::vector<nlohmann::ordered_json> tail;
    bool marked = false;
    for (const auto& l : lines) {
        // Lines without a "log" key yield the empty default, so they cannot match the mark; the
        // mark itself is left out of the tail.
        if (l.value("log", "") == "mark") {
            marked = true;
            continue;
        }
        if (!marked) continue;
        // Only broadcast lines are filtered by name; log, haptic, analytics and URL lines have no
        // "event" key at the top level and pass through.
        if (l.contains("event") && l["event"] != "PreGameStateChange" &&
            l["event"] != "OnTapUpdate")
            continue;
        tail.push_back(l);
    }
    // Seven calls follow the mark, one line each. This must be an ASSERT, since the indexing below
    // would run past the end of a shorter tail.
    ASSERT_EQ(tail.size(), 7u) << out.str();
    EXPECT_EQ(tail[0], nlohmann::ordered_json::parse(
                           R"({"frame":1,"time":0.016667,"event":"PreGameStateChange",
                                                "args":["Gameplay","PreGameplay"]})"));
    EXPECT_EQ(tail[1]["event"], "OnTapUpdate");
    EXPECT_EQ(tail[1]["args"], nlohmann::ordered_json::parse("[4]"));
    EXPECT_EQ(tail[2],
              nlohmann::ordered_json::parse(R"({"frame":1,"log":"careful","level":"warning"})"));
    EXPECT_EQ(tail[3], nlohmann::ordered_json::parse(R"({"frame":1,"haptic":"heavy"})"));
    EXPECT_EQ(tail[4],
              nlohmann::ordered_json::parse(
                  R"({"frame":1,"analytics":{"type":"progression","status":"fail","name":"3"}})"));
    EXPECT_EQ(
        tail[5],
        nlohmann::ordered_json::parse(
            R"({"frame":1,"analytics":{"type":"design","event":"tile_unlocked","value":7}})"));
    EXPECT_EQ(tail[6], nlohmann::ordered_json::parse(
                           R"({"frame":1,"open_url":"https://example.org/privacy"})"));
    // The key order of a broadcast line is frame, time, event, args.
    std::string text = out.str();
    // Searches the raw text, so the order of the keys is checked as written.
    EXPECT_NE(text.find(R"({"frame":1,"time":0.016667,"event":"PreGameStateChange")"),
              std::string::npos);
}

TEST(SimTrace, HooksAreRemovedWithTheDriver) {
    std::ostringstream out;
    {
        tilerise::host::HeadlessOptions options;
        tilerise::host::HeadlessRun driver(options, out);
        ASSERT_EQ(driver.Setup(), 0);
    }
    // Taken after the driver is gone, so anything written during its teardown is not counted as a
    // leftover hook's output.
    auto before = out.str();
    rt::LogCapture capture;  // keeps the line off stderr
    tilerise::Messenger::Broadcast(tilerise::Message::OnBoardReady);
    rt::Log::Info("after");
    EXPECT_EQ(out.str(), before);
}

}  // namespace
