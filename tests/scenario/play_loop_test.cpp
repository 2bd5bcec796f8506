#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/storage/base64.hpp"
#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
using scenario::RunSim;
namespace fs = std::filesystem;

using scenario::kTutorial;

using scenario::DataDir;
using scenario::RowsOfSave;
using scenario::Unmask;

// A first launch played through the tutorial (then `more`) into `data`, and
// the record it left there: the start of every run on a board of the test's own.
void PlayTheTutorial(const DataDir& data, json* record, const std::string& more = "") {
    ASSERT_EQ(RunSim(std::string(kTutorial) + more + "quit\n", data.Arg()).exitCode, 0);
    *record = data.Save();
}

// A saved 5 x 6 board, cell by cell from the bottom-left: number(column, row).
json SavedTiles(const std::function<int(int, int)>& number) {
    json tiles = json::array();
    for (int iy = 0; iy < 6; ++iy) {
        for (int ix = 0; ix < 5; ++ix) {
            tiles.push_back({{"Position", {{"x", ix - 2.0}, {"y", iy - 2.5}, {"z", 0.0}}},
                             {"Number", number(ix, iy)}});
        }
    }
    return tiles;
}

// A first launch played through the tutorial into `data`, then its record
// saved again with this board in play and these taps left.
void SaveBoardAfterTheTutorial(const DataDir& data, int taps, const json& tiles) {
    json record;
    ASSERT_NO_FATAL_FAILURE(PlayTheTutorial(data, &record));
    record["gameData"] = {{"TapsLeft", taps}, {"Tiles", tiles}};
    data.WriteSave(record);
}

int CountOf(const json& rows, int number) {
    int n = 0;
    for (const auto& row : rows)
        for (const auto& v : row)
            n += v.get<int>() == number ? 1 : 0;
    return n;
}

TEST(PlayLoop, FirstLaunchPlaysTheTutorialIntoARealRun) {
    auto run = RunSim(std::string("settle\ndump board\ndump state\n") + kTutorial +
                      "dump board\ndump state\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Dump("board", 0)["rows"], json::parse("[[2,2],[2,1]]"));
    EXPECT_EQ(run.Dump("state", 0)["state"], "Tutorial");
    EXPECT_EQ(run.Dump("state", 0)["energy"], 4);

    // The states: Tutorial twice at the start, then PreGameplay and, one frame
    // later, Gameplay once the second tutorial step is done.
    std::vector<json> states;
    for (const auto& e : run.Events()) {
        if (e["event"] == "PostGameStateChange") states.push_back(e);
    }
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["args"], json::parse(R"(["Tutorial","Tutorial"])"));
    EXPECT_EQ(states[1]["args"], json::parse(R"(["PreGameplay","Tutorial"])"));
    EXPECT_EQ(states[2]["args"], json::parse(R"(["Gameplay","PreGameplay"])"));
    EXPECT_EQ(states[2]["frame"].get<int>(), states[1]["frame"].get<int>() + 1);

    auto names = run.EventNames();
    auto first = std::find(names.begin(), names.end(), "OnFirstTutorialDone");
    auto second = std::find(names.begin(), names.end(), "OnSecondTutorialDone");
    ASSERT_NE(first, names.end());
    ASSERT_NE(second, names.end());
    EXPECT_LT(first, second);

    // The real board: 5 x 6, one 3 and otherwise 1s and 2s, 5 taps.
    json rows = run.Dump("board")["rows"];
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), 5u);
    EXPECT_EQ(CountOf(rows, 3), 1);
    EXPECT_EQ(CountOf(rows, 1) + CountOf(rows, 2), 29);
    EXPECT_EQ(run.Dump("state")["state"], "Gameplay");
    EXPECT_EQ(run.Dump("state")["energy"], 5);
}

TEST(PlayLoop, QuitAndRelaunchRestoresTheSameBoardAndTaps) {
    DataDir data;
    auto first = RunSim(std::string(kTutorial) +
                            "tapcell 0 0\nsettle\ntapcell 4 5\nsettle\ntapcell 2 3\nsettle\n"
                            "dump board\ndump state\nquit\n",
                        data.Arg() + " --seed 11");
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    json saved = data.Save();
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["tutorialDone"], true);
    EXPECT_EQ(saved["isLevelSaved"], true);
    EXPECT_EQ(saved["gameData"]["Tiles"].size(), 30u);

    auto second = RunSim("settle\ndump board\ndump state\n", data.Arg() + " --seed 99");
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_EQ(second.Dump("board")["rows"], first.Dump("board")["rows"]);
    EXPECT_EQ(second.Dump("state")["energy"], first.Dump("state")["energy"]);
    EXPECT_EQ(second.Dump("state")["score"], first.Dump("state")["score"]);
    EXPECT_EQ(second.Dump("state")["state"], "Gameplay");
}

// The crafted board of the cascade's golden run: its tap in the corner sets off
// merges, falls and refills that go on for about six seconds.
void WriteCascadeBoard(const DataDir& data) {
    std::ifstream in(fs::path(TILERISE_SCENARIO_DIR) / "golden" / "crafted_cascade_elimination" /
                     "save.json");
    data.WriteSave(json::parse(in));
}

// A phone may end the game at any moment after it was sent away; pausing while
// the tiles merge, fall or drop in keeps the board as it last came to rest,
// with the taps and score it had then, and the next settled board replaces it.
TEST(PlayLoop, PausingWhileTilesFallKeepsTheLastSettledBoard) {
    const char* const kArgs = " --seed 5 --date 2026-03-14T09:30:00";
    // Frames after the tap: the tapped tile raised before its group flies, the
    // group in flight, tiles falling, the refill dropping in.
    for (const int frames : {5, 40, 120, 250}) {
        SCOPED_TRACE("paused " + std::to_string(frames) + " frames after the tap");
        DataDir data;
        WriteCascadeBoard(data);
        auto run =
            RunSim("settle\ndump board\ndump state\ntapcell 0 0\nframes " + std::to_string(frames) +
                       "\ndump state\npause\ndump save\nresume\nsettle\ndump board\n"
                       "dump state\npause\ndump save\nquit\n",
                   data.Arg() + kArgs);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        const json before = run.Dump("state", 0);
        ASSERT_FALSE(run.Dump("state", 1)["input"].get<bool>()) << "the board was not moving";

        const json midway = run.Dump("save", 0)["save"];
        ASSERT_TRUE(midway.is_object());
        EXPECT_TRUE(midway["isLevelSaved"].get<bool>());
        EXPECT_EQ(RowsOfSave(midway), run.Dump("board", 0)["rows"]);
        EXPECT_EQ(midway["gameData"]["TapsLeft"], before["energy"]);
        EXPECT_EQ(Unmask(midway["score"]), before["score"].get<int64_t>());

        const json settled = run.Dump("save", 1)["save"];
        ASSERT_NE(run.Dump("board", 1)["rows"], run.Dump("board", 0)["rows"]);
        EXPECT_EQ(RowsOfSave(settled), run.Dump("board", 1)["rows"]);
        EXPECT_EQ(settled["gameData"]["TapsLeft"], run.Dump("state", 2)["energy"]);
        EXPECT_EQ(Unmask(settled["score"]), run.Dump("state", 2)["score"].get<int64_t>());
    }
}

TEST(PlayLoop, RelaunchAfterLeavingOnTheLoseWindowStartsAFreshRun) {
    DataDir data;
    json record;
    ASSERT_NO_FATAL_FAILURE(PlayTheTutorial(data, &record));
    ASSERT_EQ(record["isLevelSaved"], true);
    // As the game leaves it when the player quits with the lose screen up.
    record["LoseScreenOpen"] = true;
    record["gameData"]["TapsLeft"] = 0;
    data.WriteSave(record);

    auto run = RunSim("settle\ndump state\ndump board\nquit\n", data.Arg() + " --seed 3");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Dump("state")["energy"], 5);
    EXPECT_EQ(run.Dump("state")["score"], 0);
    EXPECT_EQ(CountOf(run.Dump("board")["rows"], 3), 1);
    EXPECT_EQ(Unmask(data.Save()["LoseScreenOpen"]), 0);
}

TEST(PlayLoop, AnEnergyZeroTapThatMergesNothingAsksForTheLoseScreenOnce) {
    DataDir data;
    // A board of distinct neighbours: no tap can merge.
    ASSERT_NO_FATAL_FAILURE(SaveBoardAfterTheTutorial(
        data, 1, SavedTiles([](int x, int y) { return 1 + ((x + 2 * y) % 5) * 2; })));

    auto run = RunSim("settle\ndump board\ntapcell 0 0\nsettle\ndump state\n", data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Dump("state")["screens"], json::parse(R"(["Gameplay","GameoverLose"])"));
    EXPECT_EQ(run.Dump("state")["energy"], 0);
    EXPECT_EQ(run.With("haptic").back()["haptic"], "heavy");
}

// A board of 1s, 3s and 5s with no two equal neighbours: a 3 raised to 4
// merges nothing and stays below the board's 5.
json NoMergeBoardUpToFive() {
    return SavedTiles([](int x, int y) { return 1 + 2 * ((x + y) % 3); });
}

TEST(PlayLoop, ARestoredBoardKeepsItsBiggestNumberSoARaiseBelowItEarnsNothing) {
    DataDir data;
    ASSERT_NO_FATAL_FAILURE(SaveBoardAfterTheTutorial(data, 3, NoMergeBoardUpToFive()));

    auto probe = RunSim("settle\ndump board\n", data.Arg());
    ASSERT_EQ(probe.exitCode, 0) << probe.stderrText;
    const json rows = probe.Dump("board")["rows"];
    int col = -1, row = -1;
    for (int r = 0; r < static_cast<int>(rows.size()) && col < 0; ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            if (rows[r][c] == 3) {
                col = c;
                row = r;
                break;
            }
        }
    }
    ASSERT_GE(col, 0);

    // The dump lists the top row first; tapcell counts rows from the bottom.
    const int tapRow = static_cast<int>(rows.size()) - 1 - row;
    const std::string tap = "tapcell " + std::to_string(col) + " " + std::to_string(tapRow) + "\n";
    auto run =
        RunSim("settle\ndump state\n" + tap + "settle\ndump board\ndump state\n", data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(run.Dump("board")["rows"][row][col], 4);
    for (const auto& e : run.Events()) {
        if (e["event"] == "OnNewBiggestNumber") {
            EXPECT_EQ(e["args"][1], false) << e.dump();
        }
    }
    EXPECT_EQ(run.Dump("state")["screens"], json::parse(R"(["Gameplay"])"));
    EXPECT_EQ(run.Dump("state")["score"], run.Dump("state", 0)["score"]);
    EXPECT_EQ(run.Dump("state")["energy"], 2);
}

TEST(PlayLoop, ABoardSavedWithNoTapsLeftOpensTheLoseScreen) {
    DataDir data;
    json record;
    ASSERT_NO_FATAL_FAILURE(PlayTheTutorial(data, &record));
    ASSERT_EQ(record["isLevelSaved"], true);
    record["gameData"]["TapsLeft"] = 0;
    data.WriteSave(record);

    auto run = RunSim("settle\ndump state\n", data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Dump("state")["state"], "Gameplay");
    EXPECT_EQ(run.Dump("state")["energy"], 0);
    EXPECT_EQ(run.Dump("state")["screens"], json::parse(R"(["Gameplay","GameoverLose"])"));
    EXPECT_EQ(run.With("haptic").back()["haptic"], "heavy");
}

TEST(PlayLoop, ABoardSavedAtAnotherSizeGivesAFreshFullBoard) {
    DataDir data;
    json record;
    ASSERT_NO_FATAL_FAILURE(PlayTheTutorial(data, &record, "tapcell 0 0\nsettle\n"));
    ASSERT_EQ(record["isLevelSaved"], true);
    ASSERT_EQ(record["gameData"]["Tiles"].size(), 30u);

    auto run = RunSim("settle\ndump board\ndump state\nquit\n",
                      data.Arg() + " --set LevelsConfiguration.Width=6");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json rows = run.Dump("board")["rows"];
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& r : rows)
        EXPECT_EQ(r.size(), 6u);
    EXPECT_EQ(CountOf(rows, 0), 0);
    EXPECT_EQ(CountOf(rows, 3), 1);
    EXPECT_EQ(run.Dump("state")["energy"], 5);
    int warnings = 0;
    for (const auto& l : run.With("log"))
        warnings += l["level"] == "warning" ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Unmask(data.Save()["bestScore"]), Unmask(record["bestScore"]));
    EXPECT_EQ(data.Save()["tutorialDone"], true);
}

// Starts the driver on a fresh folder, waiting on a silent script, sends it
// `signal` once its first record is written and returns how it ended.
int StopWithSignal(const DataDir& data, int signal) {
    std::string cmd =
        std::string("exec ") + TILERISE_SIM_PATH + " " + data.Arg() + " >/dev/null 2>&1";
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Standard input stays open and silent: the driver waits for a script line.
        int pipes[2];
        if (::pipe(pipes) != 0) ::_exit(3);
        ::dup2(pipes[0], 0);
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait for the fresh record written at start-up.
    for (int i = 0; i < 200 && !fs::exists(data.path / "qzpp"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const bool fresh = data.Save()["appQuitTime"] == 0.0;
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return fresh ? status : -1;
}

TEST(PlayLoop, TerminationRunsTheQuitMomentSoTheGameSaves) {
    DataDir data;
    const int status = StopWithSignal(data, SIGTERM);
    ASSERT_NE(status, -1) << "the first record already had a quit time";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_GT(data.Save()["appQuitTime"].get<double>(), 0.0);
}

// A hang-up (the terminal closed, the display gone) is a quit, not a crash: the
// quit moment saves and the driver exits cleanly.
TEST(PlayLoop, AHangUpRunsTheQuitMomentSoTheGameSaves) {
    DataDir data;
    const int status = StopWithSignal(data, SIGHUP);
    ASSERT_NE(status, -1) << "the first record already had a quit time";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GT(data.Save()["appQuitTime"].get<double>(), 0.0);
}

}  // namespace

namespace {

// A group that snakes away from the tapped cell: 2s along the bottom row and up
// the right edge, so its farthest tile is 8 cells from the tapped 1. The rest
// of the board never matches a neighbour, so the merge is the whole chain.
json SnakeGroupBoard() {
    const std::vector<std::pair<int, int>> snake{{1, 0}, {2, 0}, {3, 0}, {4, 0},
                                                 {4, 1}, {4, 2}, {4, 3}, {4, 4}};
    return SavedTiles([&](int x, int y) {
        if (x == 0 && y == 0) return 1;
        if (std::find(snake.begin(), snake.end(), std::pair{x, y}) != snake.end()) return 2;
        return 4 + (x + y) % 3;
    });
}

// A merge has to read in a glance: with the shipped timing, the last tile of a
// group stretched 8 cells out lands (the group scores) within 0.8 s of the tap.
TEST(PlayLoop, AGroupEightCellsLongLandsWithinEightTenthsOfASecond) {
    DataDir data;
    ASSERT_NO_FATAL_FAILURE(SaveBoardAfterTheTutorial(data, 5, SnakeGroupBoard()));

    auto run = RunSim("settle\necho tap\ntapcell 0 0\nsettle\ndump board\n", data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    double tapped = -1.0, landed = -1.0;
    int merged = 0;
    bool afterTap = false;
    for (const auto& l : run.lines) {
        if (l.contains("echo")) afterTap = true;
        if (!afterTap || !l.contains("event")) continue;
        if (l["event"] == "OnTapUpdate" && tapped < 0.0) tapped = l["time"].get<double>();
        if (l["event"] == "OnCombo" && landed < 0.0) {
            landed = l["time"].get<double>();
            merged = l["args"][0].get<int>();
        }
    }
    ASSERT_GE(tapped, 0.0);
    ASSERT_GE(landed, 0.0) << "the group never merged";
    EXPECT_EQ(merged, 9);
    EXPECT_LE(landed - tapped, 0.8);
    // The whole group landed on the tapped cell, which now shows the next number.
    EXPECT_EQ(run.Dump("board")["rows"].back()[0], 3);
}

// A fixed seed and script: the board and the score after it are checked in, so
// any change of behaviour shows up here as a diff someone has to explain.
TEST(PlayLoop, GoldenRun) {
    auto run = scenario::RunSim(std::string(kTutorial) + "autoplay 60\ndump board\ndump state\n",
                                "--seed 7");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Dump("board")["rows"],
              nlohmann::ordered_json::parse("[[1,2,2,3,3],[2,3,2,2,2],[4,2,3,1,2],[2,2,1,4,1],"
                                            "[2,4,4,2,3],[4,3,1,4,2]]"));
    auto state = run.Dump("state");
    EXPECT_EQ(state["score"], 4200);
    EXPECT_EQ(state["energy"], 1);
    EXPECT_EQ(state["biggest"], 4);
    auto summary = run.With("autoplay").back()["autoplay"];
    EXPECT_EQ(summary, nlohmann::ordered_json::parse(
                           R"({"taps":60,"runs":6,"merges":23,"best":7110,"frames":4075})"));
}

}  // namespace

namespace {

// Reduced motion changes only how play looks: a seeded script through the
// tutorial and a run of taps, lost runs and rewards included, ends on the same
// board, score and record, with the same events in the same order.
TEST(PlayLoop, ReducedMotionEndsAScriptOnTheSameBoardAndScore) {
    const std::string script =
        std::string(kTutorial) + "autoplay 40\nsettle\ndump board\ndump state\n";
    const scenario::SimRun full = RunSim(script, "--seed 11");
    const scenario::SimRun reduced = RunSim(script, "--seed 11 --reduced-motion");
    ASSERT_EQ(full.exitCode, 0) << full.stderrText;
    ASSERT_EQ(reduced.exitCode, 0) << reduced.stderrText;
    ASSERT_FALSE(full.Dump("board").is_null());
    EXPECT_EQ(reduced.Dump("board"), full.Dump("board"));
    EXPECT_EQ(reduced.Dump("state"), full.Dump("state"));
    ASSERT_EQ(full.With("autoplay").size(), 1u);
    ASSERT_EQ(reduced.With("autoplay").size(), 1u);
    json played = full.With("autoplay")[0]["autoplay"];
    json playedReduced = reduced.With("autoplay")[0]["autoplay"];
    EXPECT_GT(played["merges"].get<int>(), 0);
    // The rules keep their own timing (tiles only travel faster between the
    // same steps), so even the frames the autoplay took are the same.
    EXPECT_EQ(playedReduced, played);
    auto withoutTimes = [](const scenario::SimRun& run) {
        std::vector<json> events;
        for (json event : run.Events()) {
            event.erase("frame");
            event.erase("time");
            events.push_back(std::move(event));
        }
        return events;
    };
    EXPECT_EQ(withoutTimes(reduced), withoutTimes(full));
}

}  // namespace
