#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/base64.hpp"
#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
using scenario::RunSim;
namespace fs = std::filesystem;

using scenario::kTutorial;

using scenario::DataDir;
using scenario::Unmask;

// A record past the tutorial with a board on which no tap can merge.
void WriteUnmergeableBoard(const DataDir& data, int taps) {
    json record = json::object();
    record["tutorialDone"] = true;
    record["score"] = 40;
    record["bestScore"] = 250;
    record["isLevelSaved"] = true;
    json tiles = json::array();
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 5; ++col) {
            int number = 1 + ((col + 2 * row) % 5) * 2;
            tiles.push_back({{"Position", {{"x", col - 2.0}, {"y", row - 2.5}, {"z", 0.0}}},
                             {"Number", number}});
        }
    }
    record["gameData"] = {{"TapsLeft", taps}, {"Tiles", tiles}};
    data.WriteSave(record);
}

TEST(InterfaceFlow, TheEndOfARunFromTheLastTapToTheNextBoard) {
    DataDir data;
    WriteUnmergeableBoard(data, 1);
    auto run = RunSim(
        "settle\ndump state\n"
        "tapcell 0 0\nsettle\nwait 0.5\ndump state\n"
        "press GameoverLose/SkipButton\npress GameoverLose/SkipButton\n"
        "frames 1\ndump state\n"
        "settle\nwait 0.5\ndump state\ndump board\nquit\n",
        data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Dump("state", 0)["screens"], json::parse(R"(["Gameplay"])"));
    // The lose screen opens once, over the gameplay screen, with the state still Gameplay.
    auto lost = run.Dump("state", 1);
    EXPECT_EQ(lost["screens"], json::parse(R"(["Gameplay","GameoverLose"])"));
    EXPECT_EQ(lost["state"], "Gameplay");
    EXPECT_TRUE(lost["locked"].get<bool>());
    // One press ends the run; the second before the screen has gone changes nothing.
    auto ended = run.Dump("state", 2);
    EXPECT_EQ(ended["state"], "GameOverLose");
    EXPECT_EQ(ended["score"], 0);
    auto next = run.Dump("state", 3);
    EXPECT_EQ(next["state"], "Gameplay");
    EXPECT_EQ(next["energy"], 5);
    EXPECT_EQ(next["screens"], json::parse(R"(["Gameplay"])"));
    EXPECT_FALSE(next["locked"].get<bool>());

    int loses = 0, levelStarts = 0;
    for (const auto& e : run.Events()) {
        if (e["event"] == "PostGameStateChange" && e["args"][0] == "GameOverLose") ++loses;
        if (e["event"] == "PostGameStateChange" && e["args"][0] == "PreGameplay") ++levelStarts;
    }
    EXPECT_EQ(loses, 1);
    EXPECT_EQ(levelStarts, 2);  // the launch and the next board
    json saved = data.Save();
    EXPECT_EQ(Unmask(saved["Level"]), 1);
    EXPECT_EQ(saved["globalLevelDoneCount"], 1);
    EXPECT_EQ(Unmask(saved["LoseScreenOpen"]), 0);
}

// The tap that spends the last unit opens the lose screen within the frame that
// reads the finger's press; lifted a frame later, or held a while, over
// whatever part of the card came up under it (its skip button among them), that
// same finger must leave the screen up for the player to answer. Every cell is
// tried, so the test does not hang on where the card's buttons sit today.
TEST(InterfaceFlow, TheFingerThatSpendsTheLastUnitLeavesTheLoseScreenUp) {
    int opened = 0;
    for (int col = 0; col < 5; ++col) {
        for (int row = 0; row < 6; ++row) {
            SCOPED_TRACE("cell " + std::to_string(col) + ", " + std::to_string(row));
            DataDir data;
            WriteUnmergeableBoard(data, 1);
            auto run = RunSim("settle\ntapcell " + std::to_string(col) + " " + std::to_string(row) +
                                  "\nsettle\nwait 0.5\ndump state\nquit\n",
                              data.Arg());
            ASSERT_EQ(run.exitCode, 0) << run.stderrText;
            // A refused tap (the board's biggest number) spends nothing.
            bool spent = false;
            for (const auto& e : run.Events())
                spent = spent || e["event"] == "OnGridUpdate";
            if (!spent) continue;
            ++opened;
            auto after = run.Dump("state", 0);
            EXPECT_EQ(after["energy"], 0);
            EXPECT_EQ(after["screens"], json::parse(R"(["Gameplay","GameoverLose"])"));
            EXPECT_EQ(after["state"], "Gameplay");
        }
    }
    // Only the 9s are refused.
    EXPECT_EQ(opened, 24);
}

TEST(InterfaceFlow, MergesGiveEnergyBackThroughTheGameplayDisplay) {
    // A tutorial merge happens without the gameplay screen; the first real board's
    // merges are what count. Count the taps announced after each merge chain.
    for (bool combo : {true, false}) {
        auto run = RunSim(std::string(kTutorial) + "autoplay 40\n",
                          std::string("--seed 4 --set GameplayConfiguration.AddMovesForCombo=") +
                              (combo ? "true" : "false"));
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        int checked = 0;
        auto events = run.Events();
        int energy = 0;
        for (size_t i = 0; i < events.size(); ++i) {
            const auto& e = events[i];
            if (e["event"] == "OnTapUpdate") energy = e["args"][0];
            if (e["event"] != "OnMergeComplete") continue;
            int merges = e["args"][0];
            if (i + 1 >= events.size() || events[i + 1]["event"] != "OnTapUpdate") continue;
            int after = events[i + 1]["args"][0];
            EXPECT_EQ(after, energy + (combo ? merges : 1)) << e.dump();
            ++checked;
        }
        EXPECT_GT(checked, 0) << "no merge chain in the run";
    }
}

TEST(InterfaceFlow, TheAddEnergyButtonsFreeUseIsSpentOnceAcrossLaunches) {
    DataDir data;
    WriteUnmergeableBoard(data, 3);
    auto first =
        RunSim("settle\npress Gameplay/AddEnergyButton\nwait 2\ndump state\nquit\n", data.Arg());
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    EXPECT_EQ(first.Dump("state")["energy"], 8);
    EXPECT_EQ(Unmask(data.Save()["FreeAddMovesUsed"]), 1);

    auto second = RunSim("settle\ndump state\npress Gameplay/AddEnergyButton\nwait 2\ndump state\n",
                         data.Arg());
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_EQ(second.Dump("state")["energy"], second.Dump("state", 0)["energy"]);
}

// The lose screen's watch button through the driver: with no ad ready it is
// not shown, so a press is not delivered and nothing happens; kept shown by
// the configuration, a press logs "Show RV".
TEST(InterfaceFlow, TheWatchButtonAnswersOnlyWhereItIsShown) {
    struct Case {
        const char* what;
        const char* args;
        bool delivered;
    };
    const Case cases[] = {
        {"no ad ready", "", false},
        {"always shown", "--set GUIConfiguration.AlwaysShowWatchButtons=true", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDir data;
        WriteUnmergeableBoard(data, 1);
        auto run = RunSim("settle\ntapcell 0 0\nsettle\npress GameoverLose/WatchRVButton\nquit\n",
                          data.Arg() + " " + c.args);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        auto presses = run.With("press");
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0]["delivered"].get<bool>(), c.delivered);
        int shows = 0;
        for (const auto& l : run.With("log"))
            shows += l["log"] == "Show RV" ? 1 : 0;
        EXPECT_EQ(shows, c.delivered ? 1 : 0);
    }
}

TEST(InterfaceFlow, PressingAScreenThatIsNotOpenIsAnError) {
    auto run = RunSim("settle\npress GameoverLose/SkipButton\npress Tutorial/NoSuchButton\n");
    EXPECT_EQ(run.exitCode, 2);
    auto errors = run.With("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0]["error"].get<std::string>().find("no open screen GameoverLose"),
              std::string::npos);
    EXPECT_NE(errors[1]["error"].get<std::string>().find("NoSuchButton"), std::string::npos);
}

}  // namespace
