// The statistics through the real driver: what the record counts over whole
// runs agrees with what the game announced on the bus while they were played,
// it outlives a relaunch, the tutorial and a paused game add nothing, and a
// reset forgets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
using scenario::DataDir;
using scenario::kTutorial;
using scenario::RunSim;
using scenario::SimRun;

// What the trace says the statistics should be: the score of each run as the
// lose screen ended it, the merges ("OnCombo") announced in play, the most of
// them between one tap (or the board's return to rest) and the next.
struct Expected {
    std::vector<int> scores;
    long long merges = 0;
    int bestChain = 0;
    double gameSecondsInPlay = 0.0;
};

Expected FromTrace(const SimRun& run) {
    Expected expected;
    std::string state = "Tutorial";
    int score = 0;
    int chain = 0;
    double since = 0.0;
    double time = 0.0;
    for (const json& line : run.Events()) {
        const std::string event = line["event"];
        const json& args = line["args"];
        time = line["time"].get<double>();
        if (event == "OnScoreChanged") score = args[0].get<int>();
        if (event == "PreGameStateChange") {
            const std::string next = args[0];
            if (state == "Gameplay") expected.gameSecondsInPlay += time - since;
            if (state == "Gameplay" && next == "GameOverLose") expected.scores.push_back(score);
            state = next;
            since = time;
        }
        if (event == "OnGridUpdate" || event == "EnableInput") chain = 0;
        if (event == "OnCombo" && state == "Gameplay") {
            ++expected.merges;
            expected.bestChain = std::max(expected.bestChain, ++chain);
        }
    }
    // Still in play after the last announcement, until the script settled.
    if (state == "Gameplay") expected.gameSecondsInPlay += time - since + 10.0;
    return expected;
}

void ExpectAllDelivered(const SimRun& run) {
    for (const json& line : run.With("press"))
        EXPECT_TRUE(line["delivered"].get<bool>()) << line.dump();
}

TEST(StatisticsScenario, WholeRunsAreCountedAsTheBusAnnouncedThemAndOutliveARelaunch) {
    DataDir data;
    const SimRun run =
        RunSim(std::string(kTutorial) + "autoplay 150\nsettle\nwait 3\ndump save\ndump state\n",
               data.Arg() + " --date 2026-03-04T10:00:00");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json save = run.Dump("save")["save"];
    ASSERT_TRUE(save.contains("stats")) << save.dump();
    const json& stats = save["stats"];
    const Expected expected = FromTrace(run);
    ASSERT_GE(expected.scores.size(), 3u) << "the script should lose a few runs";

    EXPECT_EQ(stats["runsPlayed"].get<int>(), static_cast<int>(expected.scores.size()));
    std::vector<int> scores;
    for (const json& entry : stats["recent"]) {
        scores.push_back(entry[0].get<int>());
        EXPECT_GE(entry[1].get<int>(), 3) << "a run's biggest tile: " << entry.dump();
        EXPECT_EQ(entry[2].get<int>(), 31 + 28 + 3) << "the local day since 2026-01-01";
    }
    EXPECT_EQ(scores, expected.scores);
    EXPECT_EQ(stats["totalMerges"].get<long long>(), expected.merges);
    EXPECT_GT(expected.merges, 0);
    EXPECT_EQ(stats["bestChain"].get<int>(), expected.bestChain);
    // Game time in play, less the lose screens' waits: never more than the play.
    const double seconds = stats["secondsPlayed"].get<double>();
    EXPECT_GT(seconds, 0.5 * expected.gameSecondsInPlay);
    EXPECT_LE(seconds, expected.gameSecondsInPlay + 0.1);

    // A relaunch reads them back and, before anything is played, writes them
    // back as they were, with the run the script left on its lose screen (if
    // it did) counted as ended.
    bool leftOnLoseScreen = false;
    const json state = run.Dump("state");
    for (const json& screen : state["screens"])
        leftOnLoseScreen = leftOnLoseScreen || screen == "GameoverLose";
    const SimRun again = RunSim("settle\nwait 2\nsettle\ndump save\n", data.Arg());
    ASSERT_EQ(again.exitCode, 0) << again.stderrText;
    json kept = data.Save()["stats"];
    ASSERT_TRUE(kept.is_object()) << data.Save().dump();
    EXPECT_EQ(kept["runsPlayed"].get<int>(),
              stats["runsPlayed"].get<int>() + (leftOnLoseScreen ? 1 : 0));
    json keptRecent = kept["recent"];
    if (leftOnLoseScreen) keptRecent.erase(keptRecent.end() - 1);
    EXPECT_EQ(keptRecent, stats["recent"]);
    EXPECT_EQ(kept["totalMerges"], stats["totalMerges"]);
    EXPECT_EQ(kept["bestChain"], stats["bestChain"]);
    EXPECT_GE(kept["secondsPlayed"].get<double>(), seconds);
}

TEST(StatisticsScenario, TheTutorialTimeBehindTheSettingsAndAHiddenGameCountNothing) {
    DataDir data;
    // Each pause writes the record, as a phone's leaving the game does.
    const SimRun run = RunSim(std::string(kTutorial) + "pause\nresume\n" +
                                  "press Gameplay/SettingsButton\nwait 20\npause\nresume\n" +
                                  "press Settings/Close\nwait 0.5\npause\nwait 20\nresume\n"
                                  "pause\ndump save\n",
                              data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ExpectAllDelivered(run);
    const json stats = run.Dump("save")["save"]["stats"];
    // The tutorial merged (its taps score), yet counts as no play.
    EXPECT_EQ(stats["totalMerges"], 0) << stats.dump();
    EXPECT_EQ(stats["bestChain"], 0);
    EXPECT_EQ(stats["runsPlayed"], 0);
    // Forty seconds behind the settings or hidden add nothing: what is
    // counted is the few frames in play between them.
    EXPECT_LT(stats["secondsPlayed"].get<double>(), 3.0) << stats.dump();
}

TEST(StatisticsScenario, ResetProgressForgetsTheStatistics) {
    DataDir data;
    const SimRun run =
        RunSim(std::string(kTutorial) + "autoplay 60\nsettle\ndump save\n" +
                   "press Gameplay/SettingsButton\nwait 0.5\npress Settings/Reset\nwait 0.5\n"
                   "press MessageBox/OkButton\nwait 0.5\nsettle\ndump save\n",
               data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json played = run.Dump("save", 0)["save"]["stats"];
    ASSERT_GT(played["runsPlayed"].get<int>(), 0) << played.dump();
    const json fresh = run.Dump("save", 1)["save"]["stats"];
    EXPECT_EQ(fresh["runsPlayed"], 0) << fresh.dump();
    EXPECT_EQ(fresh["totalMerges"], 0);
    EXPECT_EQ(fresh["bestChain"], 0);
    EXPECT_EQ(fresh["recent"], json::array());
}

json Screens(const SimRun& run, int n) {
    return run.Dump("state", n)["screens"];
}

// The screen by the driver's names: from the settings' row and back to them,
// and from the lose screen, whose run it leaves waiting for the player.
TEST(StatisticsScenario, OpensFromTheSettingsAndFromTheLoseScreen) {
    const SimRun fromSettings = RunSim(std::string(kTutorial) +
                                       "press Gameplay/SettingsButton\nwait 0.5\n"
                                       "press Settings/Statistics\nwait 0.5\ndump state\n"
                                       "press Statistics/Close\nwait 0.5\ndump state\n");
    ASSERT_EQ(fromSettings.exitCode, 0) << fromSettings.stderrText;
    ExpectAllDelivered(fromSettings);
    EXPECT_EQ(Screens(fromSettings, 0), json::array({"Gameplay", "Settings", "Statistics"}));
    EXPECT_EQ(Screens(fromSettings, 1), json::array({"Gameplay", "Settings"}));

    // A saved board with one tap left that merges nothing ends the run.
    DataDir data;
    std::ifstream in(std::string(TILERISE_SCENARIO_DIR) + "/golden/lost_run_lose_screen/save.json");
    data.WriteSave(json::parse(std::string(std::istreambuf_iterator<char>(in), {})));
    const SimRun fromLose = RunSim(
        "settle\ntapcell 0 0\nsettle\npress GameoverLose/StatisticsButton\nwait 0.5\n"
        "dump state\nkey Escape\nwait 0.5\ndump state\n",
        data.Arg() + " --seed 8");
    ASSERT_EQ(fromLose.exitCode, 0) << fromLose.stderrText;
    ExpectAllDelivered(fromLose);
    EXPECT_EQ(Screens(fromLose, 0), json::array({"Gameplay", "GameoverLose", "Statistics"}));
    // Escape closes it as its Close does; the run's end still waits.
    EXPECT_EQ(Screens(fromLose, 1), json::array({"Gameplay", "GameoverLose"}));
    EXPECT_EQ(fromLose.Dump("state", 1)["state"], "Gameplay");
}

// Quitting with the lose screen up ends that run at the next start: it is
// counted then, once, with the score and the board it was saved with.
TEST(StatisticsScenario, ARunLeftOnItsLoseScreenIsCountedOnceAtTheNextStart) {
    DataDir data;
    std::ifstream in(std::string(TILERISE_SCENARIO_DIR) + "/golden/lost_run_lose_screen/save.json");
    json save = json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    save["LoseScreenOpen"] = true;
    int biggest = 0;
    for (const json& tile : save["gameData"]["Tiles"])
        biggest = std::max(biggest, tile["Number"].get<int>());
    data.WriteSave(save);
    const std::string args = data.Arg() + " --seed 8 --date 2026-02-01T09:00:00";
    const SimRun first = RunSim("settle\ndump state\nquit\n", args);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    EXPECT_EQ(first.Dump("state")["score"], 0) << "a fresh run";
    const json counted = data.Save()["stats"];
    EXPECT_EQ(counted["runsPlayed"], 1) << counted.dump();
    EXPECT_EQ(counted["recent"], json::array({json::array({save["score"], biggest, 31})}));

    const SimRun second = RunSim("settle\nquit\n", args);
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_EQ(data.Save()["stats"]["runsPlayed"], 1) << "counted once";
}

}  // namespace
