// The autoplayer under --check-invariants: whole runs lost and restarted, a pause
// that saves, a relaunch that restores the board, and every settled board checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
using scenario::DataDir;
using scenario::RunSim;
using scenario::SimRun;

std::string ErrorLines(const SimRun& run) {
    std::string text;
    for (const auto& l : run.With("error"))
        text += l.dump() + "\n";
    return text + run.stderrText;
}

// The checks made and the invariants broken, from the summary at the end.
json Summary(const SimRun& run) {
    auto lines = run.With("invariants");
    return lines.empty() ? json() : lines.back()["invariants"];
}

class Soak : public ::testing::TestWithParam<unsigned> {};

TEST_P(Soak, AutoplayKeepsEveryInvariantAcrossARelaunch) {
    // Long enough for a few dozen lost runs a seed, short enough for the
    // sanitizer build in CI.
    constexpr int kFirst = 400;
    constexpr int kSecond = 200;
    DataDir data;
    const std::string args =
        data.Arg() + " --seed " + std::to_string(GetParam()) + " --check-invariants";
    auto first = RunSim(
        "autoplay 250\npause\nresume\nautoplay " + std::to_string(kFirst - 250) + "\nquit\n", args);
    ASSERT_EQ(first.exitCode, 0) << ErrorLines(first);
    EXPECT_TRUE(first.With("error").empty()) << ErrorLines(first);
    long long taps = 0;
    long long runs = 0;
    for (const auto& l : first.With("autoplay")) {
        taps += l["autoplay"]["taps"].get<long long>();
        runs += l["autoplay"]["runs"].get<long long>();
    }
    EXPECT_EQ(taps, kFirst);
    EXPECT_GT(runs, 0) << "no run was lost, so the restart path went unchecked";
    // At least one check per accepted tap.
    EXPECT_GE(Summary(first)["checks"].get<long long>(), kFirst);
    EXPECT_EQ(Summary(first)["broken"], 0);

    // The relaunch picks up the saved board (if the quit left one) and plays on.
    ASSERT_TRUE(data.Save().is_object());
    auto second = RunSim("autoplay " + std::to_string(kSecond) + "\n", args);
    ASSERT_EQ(second.exitCode, 0) << ErrorLines(second);
    EXPECT_TRUE(second.With("error").empty()) << ErrorLines(second);
    ASSERT_EQ(second.With("autoplay").size(), 1u);
    EXPECT_EQ(second.With("autoplay")[0]["autoplay"]["taps"], kSecond);
    EXPECT_GE(Summary(second)["checks"].get<long long>(), kSecond);
    EXPECT_EQ(Summary(second)["broken"], 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1u, 7u, 42u, 2024u),
                         [](const ::testing::TestParamInfo<unsigned>& p) {
                             return "Seed" + std::to_string(p.param);
                         });

// The moves autoplay does not make: reshuffles (tiles hop to new cells), bought
// energy arriving in steps, and a pause that saves, between short stretches of play.
TEST(SoakMoves, ReshufflesAndEnergyKeepEveryInvariant) {
    std::string script;
    for (int i = 0; i < 20; ++i) {
        script +=
            "autoplay 10\npress Gameplay/ReshuffleButton\nsettle\n"
            "press Gameplay/AddEnergyButton\nsettle\npause\nresume\nsettle\n";
    }
    auto run = RunSim(script, "--seed 9 --check-invariants");
    ASSERT_EQ(run.exitCode, 0) << ErrorLines(run);
    int reshuffles = 0;
    int energy = 0;
    for (const auto& l : run.With("press")) {
        if (l["delivered"] != true) continue;
        reshuffles += l["press"] == "Gameplay/ReshuffleButton" ? 1 : 0;
        energy += l["press"] == "Gameplay/AddEnergyButton" ? 1 : 0;
    }
    EXPECT_GT(reshuffles, 0);
    EXPECT_GT(energy, 0);
    EXPECT_EQ(Summary(run)["broken"], 0);
    EXPECT_GE(Summary(run)["checks"].get<long long>(), 200);
}

// Boards with more cells than the pool's stock of 30: the pool grows to what
// the board needs and no further, however long the play.
TEST(SoakBoards, ABoardBiggerThanThePoolsStockKeepsThePoolBound) {
    for (const int side : {8, 12}) {
        SCOPED_TRACE(std::to_string(side) + " x " + std::to_string(side));
        const std::string size = std::to_string(side);
        auto run = RunSim(std::string(scenario::kTutorial) + "autoplay 40\n",
                          "--seed 3 --check-invariants --set LevelsConfiguration.Width=" + size +
                              " --set LevelsConfiguration.Height=" + size);
        EXPECT_EQ(run.exitCode, 0) << ErrorLines(run);
        EXPECT_EQ(Summary(run)["broken"], 0);
        EXPECT_GE(Summary(run)["checks"].get<long long>(), 40);
        EXPECT_GT(run.With("autoplay").back()["autoplay"]["merges"].get<int>(), 5);
    }
}

// A saved board played to a settle and written out, to damage by hand.
json SavedBoard(const DataDir& data) {
    auto run = RunSim(std::string(scenario::kTutorial) + "tapcell 0 0\nsettle\npause\nquit\n",
                      data.Arg() + " --seed 3");
    EXPECT_EQ(run.exitCode, 0) << ErrorLines(run);
    json record = data.Save();
    EXPECT_TRUE(record.is_object());
    EXPECT_EQ(record.value("isLevelSaved", false), true);
    EXPECT_EQ(record["gameData"]["Tiles"].size(), 30u);
    return record;
}

const char* const kResumeAndPlay = "settle\ndump board\ntapcell 0 0\nsettle\ndump board\n";

// A damaged file that names one cell twice used to leave the first tile active on
// no node for good; the restored board now holds one tile per cell.
TEST(SoakSave, ACellSavedTwiceRestoresOneTile) {
    DataDir data;
    json record = SavedBoard(data);
    json& tiles = record["gameData"]["Tiles"];
    json twin = tiles[0];
    twin["Number"] = 9;
    tiles.push_back(twin);
    data.WriteSave(record);

    auto run = RunSim(kResumeAndPlay, data.Arg() + " --seed 3 --check-invariants");
    EXPECT_EQ(run.exitCode, 0) << ErrorLines(run);
    EXPECT_TRUE(run.With("invariant").empty()) << ErrorLines(run);
    EXPECT_EQ(Summary(run)["broken"], 0);
    int nines = 0;
    const json board = run.Dump("board", 0);
    ASSERT_TRUE(board.is_object());
    for (const auto& row : board["rows"])
        for (const auto& v : row)
            nines += v.get<int>() == 9 ? 1 : 0;
    EXPECT_EQ(nines, 0) << "the second entry of the cell took it over";
}

// The checker's verdict reaches the trace and the exit code: a saved tile a
// little off its cell still restores onto that cell's node, but stands where the
// file put it, which a settled board in play must not have.
TEST(SoakSave, ATileOffItsNodeInARestoredBoardIsNamedWithItsFrame) {
    DataDir data;
    json record = SavedBoard(data);
    json& moved = record["gameData"]["Tiles"][5]["Position"]["x"];
    moved = moved.get<double>() + 0.3;
    data.WriteSave(record);

    auto run = RunSim(kResumeAndPlay, data.Arg() + " --seed 3 --check-invariants");
    EXPECT_EQ(run.exitCode, 3) << ErrorLines(run);
    auto broken = run.With("invariant");
    ASSERT_FALSE(broken.empty());
    EXPECT_EQ(broken[0]["invariant"], "tile-at-its-node");
    const std::string frame = std::to_string(broken[0]["frame"].get<long long>());
    EXPECT_NE(
        broken[0]["error"].get<std::string>().find("tile-at-its-node broken at frame " + frame),
        std::string::npos)
        << broken[0].dump();
    EXPECT_EQ(Summary(run)["broken"].get<long long>(), static_cast<long long>(broken.size()));

    // Without the option nothing is checked and the run is a success.
    auto plain = RunSim(kResumeAndPlay, data.Arg() + " --seed 3");
    EXPECT_EQ(plain.exitCode, 0) << ErrorLines(plain);
    EXPECT_TRUE(plain.With("invariants").empty());
}

}  // namespace

// Long frames: one frame's time spans several steps of a merge's flight, fall
// and refill, as on a slow phone or a throttled page. The board must still come
// to rest full, with no more tiles than it holds.
struct SlowFrameCase {
    int fps;
    const char* extra;
};

class SlowFrames : public ::testing::TestWithParam<SlowFrameCase> {};

TEST_P(SlowFrames, AutoplayKeepsEveryInvariant) {
    const SlowFrameCase& c = GetParam();
    auto run = RunSim("autoplay 300\n",
                      "--seed 5 --fps " + std::to_string(c.fps) + " --check-invariants " + c.extra);
    ASSERT_EQ(run.exitCode, 0) << ErrorLines(run);
    EXPECT_TRUE(run.With("invariant").empty()) << run.With("invariant").front().dump();
    EXPECT_GE(Summary(run)["checks"].get<long long>(), 300);
    EXPECT_EQ(Summary(run)["broken"], 0);
    // A cascade is where the flights of many layers run past their nominal time.
    long long merges = 0;
    for (const auto& l : run.With("autoplay"))
        merges += l["autoplay"]["merges"].get<long long>();
    EXPECT_GT(merges, 50);
}

INSTANTIATE_TEST_SUITE_P(LongFrames, SlowFrames,
                         ::testing::Values(SlowFrameCase{30, ""}, SlowFrameCase{15, ""},
                                           SlowFrameCase{10, ""}, SlowFrameCase{5, ""},
                                           SlowFrameCase{
                                               5, "--set GameplayConfiguration.MergeTime=0.15"}),
                         [](const ::testing::TestParamInfo<SlowFrameCase>& param) {
                             return std::to_string(param.param.fps) + "Fps" +
                                    (param.param.extra[0] != '\0' ? "SlowerMerge" : "");
                         });
