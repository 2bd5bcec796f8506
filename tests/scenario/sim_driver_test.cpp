#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "scenario/sim_runner.hpp"

namespace {

using scenario::RunSim;

TEST(SimDriver, EveryLineIsJsonAndCommandsRunInOrder) {
    auto run = RunSim(
        "# a comment line\n"
        "\n"
        "echo first   words  # trailing comment\n"
        "frames 3\n"
        "wait 0.5\n"
        "echo second\n");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    for (const auto& line : run.lines)
        EXPECT_FALSE(line.is_discarded());
    auto echoes = run.With("echo");
    ASSERT_EQ(echoes.size(), 2u);
    EXPECT_EQ(echoes[0]["echo"], "first   words");
    EXPECT_EQ(echoes[1]["echo"], "second");
    auto scenes = run.With("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0]["scene"], 1);
    EXPECT_EQ(scenes[0]["frame"], 0);
}

TEST(SimDriver, BadLinesAreReportedWithTheirNumberAndExitTwoAtTheEnd) {
    auto run = RunSim(
        "bogus\n"
        "wait -1\n"
        "frames x\n"
        "net maybe\n"
        "dump everything\n"
        "press NoSlash\n"
        "message\n"
        "echo still running\n");
    EXPECT_EQ(run.exitCode, 2);
    auto errors = run.With("error");
    ASSERT_EQ(errors.size(), 7u);
    const char* starts[] = {
        "line 1:", "line 2:", "line 3:", "line 4:", "line 5:", "line 6:", "line 7:"};
    for (size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i]["error"].get<std::string>().rfind(starts[i], 0), 0u)
            << errors[i].dump();
    }
    // The script goes on after a bad line.
    EXPECT_EQ(run.With("echo").size(), 1u);
}

// `message` opens the game's own message box, markup and all, and its OK closes it.
TEST(SimDriver, MessageOpensTheMessageBoxWithItsText) {
    auto run = RunSim(std::string(scenario::kTutorial) +
                      "message Nothing to watch.<br>Try later.\nwait 1\ndump ui\n"
                      "press MessageBox/OkButton\nwait 1\ndump ui\n");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    auto dumps = run.With("dump");
    ASSERT_EQ(dumps.size(), 2u);
    auto texts = [](const nlohmann::json& dump) {
        std::string all;
        for (const auto& e : dump["elements"]) {
            if (e.contains("text")) all += e["text"].get<std::string>() + "|";
        }
        return all;
    };
    EXPECT_NE(texts(dumps[0]).find("Nothing to watch.\nTry later."), std::string::npos)
        << texts(dumps[0]);
    EXPECT_EQ(texts(dumps[1]).find("Nothing to watch."), std::string::npos) << texts(dumps[1]);
}

// Autoplay on a game that takes no taps ends with an error line, not a run
// that never stops.
TEST(SimDriver, AutoplayThatCannotTapEndsWithAnErrorLine) {
    // The network stops play only in the build that needs one.
    const std::pair<const char*, const char*> stoppers[] = {
        {"net off\n", "--set NetworkConfiguration.AllowPlayingWithoutInternet=false"},
        {"timescale 0\n", ""}};
    for (const auto& [stopper, args] : stoppers) {
        SCOPED_TRACE(stopper);
        auto run =
            RunSim(std::string(scenario::kTutorial) + stopper + "autoplay 5\necho after\n", args);
        EXPECT_EQ(run.exitCode, 2);
        // Besides the settles that time out on the way, one line names the command.
        std::vector<nlohmann::ordered_json> errors;
        for (const auto& e : run.With("error")) {
            if (e["error"].get<std::string>().rfind("line ", 0) == 0) errors.push_back(e);
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0]["error"].get<std::string>().rfind("line 12: autoplay took no tap", 0),
                  0u)
            << errors[0].dump();
        auto summary = run.With("autoplay");
        ASSERT_EQ(summary.size(), 1u);
        EXPECT_LT(summary[0]["autoplay"]["taps"].get<long long>(), 5);
        // Ten minutes of frames and the last settle at most.
        EXPECT_LE(summary[0]["autoplay"]["frames"].get<long long>(), 60 * (600 + 90));
        EXPECT_EQ(run.With("echo").size(), 1u);
    }
}

// Waits longer than the frame counter can count are refused, not run as none.
TEST(SimDriver, WaitsBeyondTheFrameCounterAreRefused) {
    auto run = RunSim("wait 2e17\nframes 9223372036854775807\necho after\n");
    EXPECT_EQ(run.exitCode, 2);
    auto errors = run.With("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]["error"].get<std::string>().rfind("line 1: wait of 2e17 s is more", 0), 0u)
        << errors[0].dump();
    EXPECT_EQ(errors[1]["error"].get<std::string>().rfind("line 2: frames", 0), 0u)
        << errors[1].dump();
    EXPECT_EQ(run.With("echo").size(), 1u);
}

TEST(SimDriver, OptionsAreCheckedAndAMissingScriptStopsAtOnce) {
    auto missing = RunSim("", "/nonexistent/script.txt", false);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.stderrText.find("cannot open script"), std::string::npos);
    EXPECT_TRUE(missing.lines.empty());
    for (const char* bad :
         {"--screen 10by20", "--date 2024-13-01T00:00:00", "--set Nodot=1", "--fps 0",
          "--no-such-option", "--safe-area 1,2,3", "--safe-area 0,1000,0,1000",
          "--safe-area 0,-1,0,0", "--text-metrics wide"}) {
        auto run = RunSim("", bad);
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_FALSE(run.stderrText.empty()) << bad;
    }
}

// A notch and a home bar: the interface keeps out of the insets.
TEST(SimDriver, TheSafeAreaOptionKeepsTheInterfaceOutOfTheInsets) {
    auto run = RunSim("settle\nwait 1\ndump ui\n",
                      "--screen 390x844 --safe-area 0,47,0,34 --text-metrics font");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const nlohmann::ordered_json ui = run.Dump("ui");
    ASSERT_TRUE(ui.is_object());
    EXPECT_EQ(ui["safe"], nlohmann::ordered_json::parse(R"({"x":0,"y":47,"w":390,"h":763})"));
    int seen = 0;
    for (const auto& e : ui["elements"]) {
        const std::string path = e["path"];
        if (path.rfind("TutorialScreen/SafeArea/", 0) != 0) continue;
        ++seen;
        EXPECT_GE(e["rect"]["y"].get<double>(), 47.0) << path;
        EXPECT_LE(e["rect"]["y"].get<double>() + e["rect"]["h"].get<double>(), 810.0) << path;
    }
    EXPECT_GT(seen, 0) << ui.dump();
}

TEST(SimDriver, ABadConfigurationOverrideStopsStartUpWithOneLine) {
    auto run = RunSim("echo never\n", "--set LevelsConfiguration.Height=65");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["level"], "error");
    std::string text = run.lines[0]["log"];
    EXPECT_NE(text.find("LevelsConfiguration.json"), std::string::npos) << text;
    EXPECT_NE(text.find("Height"), std::string::npos) << text;
    auto good = RunSim("echo ok\n", "--set LevelsConfiguration.Width=3");
    EXPECT_EQ(good.exitCode, 0);
}

// The board has stopped long before the last unit of a reward is counted in;
// settling waits for that too, so what follows sees the whole reward.
TEST(SimDriver, SettleWaitsForARewardsEnergyToBeCountedIn) {
    auto run = RunSim(std::string(scenario::kTutorial) +
                          "dump state\npress Gameplay/AddEnergyButton\nsettle\ndump state\n",
                      "--set GameplayConfiguration.GameplayAddEnergyReward=7");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const int before = run.Dump("state", 0)["energy"];
    EXPECT_EQ(run.Dump("state")["energy"], before + 7);
}

// The headless speakers' record, read back a dump at a time: the crafted
// cascade's tap, its merges climbing the scale from the root through the
// cascade, and the elimination between them; a button and the energy it
// brings; the pause.
TEST(SimDriver, DumpSoundsListsWhatPlayedSinceTheLastOne) {
    const std::filesystem::path fixture =
        std::filesystem::path(TILERISE_SCENARIO_DIR) / "golden" / "crafted_cascade_elimination";
    std::string args;
    std::getline(std::ifstream(fixture / "args"), args);
    scenario::DataDir data;
    data.WriteSave(nlohmann::ordered_json::parse(std::ifstream(fixture / "save.json")));
    auto run = RunSim(
        "settle\ndump sounds\ntapcell 0 0\nsettle\ndump sounds\n"
        "press Gameplay/AddEnergyButton\nsettle\ndump sounds\npause\ndump sounds\n",
        args + " " + data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto start = run.Dump("sounds", 0);
    EXPECT_EQ(start["played"], nlohmann::ordered_json::array());
    EXPECT_EQ(start["music"], "music");
    EXPECT_EQ(start["paused"], false);

    const auto cascade = run.Dump("sounds", 1)["played"];
    ASSERT_FALSE(cascade.empty());
    EXPECT_EQ(cascade[0]["sound"], "tap");
    std::vector<float> merges;
    int eliminations = 0;
    for (const auto& played : cascade) {
        if (played["sound"] == "merge") merges.push_back(played["semitones"].get<float>());
        if (played["sound"] == "eliminate") ++eliminations;
    }
    EXPECT_EQ(merges, (std::vector<float>{0, 2, 4, 7, 9, 12}));
    EXPECT_EQ(eliminations, 1);

    const auto reward = run.Dump("sounds", 2)["played"];
    ASSERT_GT(reward.size(), 1u);
    EXPECT_EQ(reward[0]["sound"], "button");
    for (std::size_t i = 1; i < reward.size(); ++i)
        EXPECT_EQ(reward[i]["sound"], "energy") << i;

    const auto paused = run.Dump("sounds", 3);
    EXPECT_EQ(paused["played"], nlohmann::ordered_json::array());
    EXPECT_EQ(paused["paused"], true);
}

TEST(SimDriver, QuitEndsTheScriptEarly) {
    auto run = RunSim("echo a\nquit\necho b\n");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.With("echo").size(), 1u);
}

}  // namespace
