// Playing without a pointer: the driver's `key` lines reach the game as a
// front-end delivers key strokes, and a tap by the keyboard's focus is the very
// tap a pointer makes on that cell.
#include <gtest/gtest.h>

#include <string>

#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
using scenario::RunSim;

constexpr const char* kArgs = "--seed 7 --date 2026-12-24T20:00:00";

std::string Repeat(int n, const std::string& line) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += line;
    return out;
}

// From a hidden ring to (column, row) of a columns x rows board: a key to show
// it, into the bottom-left corner, then across and up.
std::string KeysTo(int column, int row, int columns, int rows) {
    return "key Left\n" + Repeat(columns, "key Left\n") + Repeat(rows, "key Down\n") +
           Repeat(column, "key Right\n") + Repeat(row, "key Up\n");
}
int KeyFrames(int column, int row, int columns, int rows) {
    return 1 + columns + rows + column + row;
}

bool Broadcast(const scenario::SimRun& run, const std::string& name) {
    for (const std::string& n : run.EventNames())
        if (n == name) return true;
    return false;
}

TEST(KeyboardPlay, TheTutorialAndARunPlayedByKeysOnly) {
    // The tutorial's four taps on its bottom-right tile, then two taps of a run.
    const std::string keys =
        "settle\n" + KeysTo(1, 0, 2, 2) + "key Enter\nsettle\n" + Repeat(3, "key Enter\nsettle\n") +
        "settle\n" + "key Left\nkey Enter\nsettle\n" +
        "key Right\nkey Right\nkey Right\nkey Up\nkey Up\nkey Enter\nsettle\n" +
        "dump board\ndump state\ndump save\nquit\n";
    const auto run = RunSim(keys, kArgs);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(Broadcast(run, "OnFirstTutorialDone"));
    EXPECT_TRUE(Broadcast(run, "OnSecondTutorialDone"));
    const json state = run.Dump("state");
    EXPECT_EQ(state["state"], "Gameplay");
    EXPECT_GT(state["score"].get<int>(), 0);
    EXPECT_EQ(run.Dump("save")["save"]["tutorialDone"], true);

    // The same taps by pointer end on the same board with the same score.
    const auto pointer = RunSim(std::string("settle\n") + Repeat(4, "tapcell 1 0\nsettle\n") +
                                    "settle\ntapcell 0 0\nsettle\ntapcell 3 2\nsettle\n" +
                                    "dump board\ndump state\nquit\n",
                                kArgs);
    ASSERT_EQ(pointer.exitCode, 0);
    EXPECT_EQ(run.Dump("board")["rows"], pointer.Dump("board")["rows"]);
    EXPECT_EQ(state["score"], pointer.Dump("state")["score"]);
}

struct TapCase {
    const char* name;
    bool pastTutorial;  // on the shipped board after the tutorial, else on the tutorial's
    int column, row;
};

class KeyTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(KeyTap, TracesTheSameAsAPointerTapOnThatCell) {
    const TapCase& c = GetParam();
    const std::string prefix =
        c.pastTutorial ? std::string(scenario::kTutorial) : std::string("settle\n");
    const int columns = c.pastTutorial ? 5 : 2;
    const int rows = c.pastTutorial ? 6 : 2;
    const std::string after = "settle\ndump board\ndump state\nquit\n";
    // The pointer waits as many frames as the keys take to get there.
    const auto pointer = RunSim(
        prefix + "frames " + std::to_string(KeyFrames(c.column, c.row, columns, rows)) +
            "\ntapcell " + std::to_string(c.column) + " " + std::to_string(c.row) + "\n" + after,
        kArgs);
    const auto keys =
        RunSim(prefix + KeysTo(c.column, c.row, columns, rows) + "key Enter\n" + after, kArgs);
    ASSERT_EQ(pointer.exitCode, 0);
    ASSERT_EQ(keys.exitCode, 0);
    EXPECT_TRUE(Broadcast(keys, "OnClick"));
    EXPECT_EQ(keys.rawLines, pointer.rawLines);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, KeyTap,
    ::testing::Values(TapCase{"TutorialAccepted", false, 1, 0},
                      TapCase{"TutorialRefused", false, 0, 1}, TapCase{"RunInside", true, 3, 2},
                      TapCase{"RunBottomLeft", true, 0, 0}, TapCase{"RunTopRight", true, 4, 5}),
    [](const ::testing::TestParamInfo<TapCase>& p) { return std::string(p.param.name); });

}  // namespace
