// Playing without a pointer: the driver's `key` lines reach the game as a
// front-end delivers key strokes, and a tap by the keyboard's focus is the very
// tap a pointer makes on that cell.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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

// The button the focus outline is drawn round in a `dump ui`, "" for none.
std::string Focused(const json& ui) {
    const std::string mark = "/FocusOutline/";
    for (const auto& e : ui["elements"]) {
        const std::string path = e["path"];
        if (const size_t at = path.find(mark); at != std::string::npos) return path.substr(0, at);
    }
    return "";
}

// The buttons a tap would press now whose path begins with `prefix`.
std::set<std::string> PressableButtons(const json& ui, const std::string& prefix) {
    std::set<std::string> out;
    for (const auto& e : ui["elements"]) {
        const std::string path = e["path"];
        if (e["kind"] == "button" && e["delivered"] == true && path.rfind(prefix, 0) == 0)
            out.insert(path);
    }
    return out;
}

json GoldenSave(const std::string& run) {
    std::ifstream in(std::string(TILERISE_SCENARIO_DIR) + "/golden/" + run + "/save.json");
    return json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

struct ScreenCase {
    const char* name;
    const char* save;  // a golden run whose save to start from, or ""
    const char* args;
    const char* setup;   // up to the screen being open
    const char* prefix;  // the screen's buttons' paths begin so
};

class TabOrder : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(TabOrder, ReachesEveryButtonOfTheScreenOnTopAndGoesBackWithShift) {
    const ScreenCase& c = GetParam();
    scenario::DataDir data;
    if (*c.save != 0) data.WriteSave(GoldenSave(c.save));
    constexpr int kPresses = 5;
    const std::string script = std::string(c.setup) + "dump ui\n" +
                               Repeat(kPresses, "key Tab\ndump ui\n") +
                               Repeat(kPresses, "key Shift+Tab\ndump ui\n") + "quit\n";
    const auto run = RunSim(script, data.Arg() + " " + c.args);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::set<std::string> buttons = PressableButtons(run.Dump("ui", 0), c.prefix);
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(Focused(run.Dump("ui", 0)), "") << "focus shown before any key";

    std::vector<std::string> forward, backward;
    for (int i = 1; i <= kPresses; ++i)
        forward.push_back(Focused(run.Dump("ui", i)));
    for (int i = kPresses + 1; i <= 2 * kPresses; ++i)
        backward.push_back(Focused(run.Dump("ui", i)));
    const size_t n = buttons.size();
    ASSERT_LE(n, static_cast<size_t>(kPresses));
    // Every button once in the first n Tabs, nothing of the screens beneath, and
    // round again after the last.
    EXPECT_EQ(std::set<std::string>(forward.begin(), forward.begin() + static_cast<long>(n)),
              buttons);
    for (size_t i = n; i < forward.size(); ++i)
        EXPECT_EQ(forward[i], forward[i - n]) << "Tab " << i + 1;
    // Shift+Tab walks the same ring the other way.
    const int ring = static_cast<int>(n);
    for (int j = 1; j <= kPresses; ++j) {
        const int at = ((kPresses - 1 - j) % ring + ring) % ring;
        EXPECT_EQ(backward[static_cast<size_t>(j - 1)], forward[static_cast<size_t>(at)])
            << "Shift+Tab " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TabOrder,
    ::testing::Values(ScreenCase{"LoseScreen", "lost_run_lose_screen",
                                 "--seed 8 --date 2026-11-30T23:59:00",
                                 "settle\ntapcell 0 0\nsettle\n", "GameoverLoseScreen/"},
                      ScreenCase{"MessageBox", "", kArgs,
                                 "settle\nmessage Hello there\nframes 30\n", "MessageBoxScreen/"},
                      ScreenCase{"Gameplay", "", kArgs, scenario::kTutorial, "GameplayScreen/"},
                      ScreenCase{"Consent", "", "--scene 0", "frames 2\n", "ConsentCanvas/"}),
    [](const ::testing::TestParamInfo<ScreenCase>& p) { return std::string(p.param.name); });

std::vector<std::string> Screens(const scenario::SimRun& run, int n = -1) {
    return run.Dump("state", n)["screens"].get<std::vector<std::string>>();
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

struct PopupCase {
    const char* name;
    const char* save;
    const char* args;
    const char* setup;  // up to the popup being open
    const char* popup;  // its name among the open screens
    const char* keys;   // then these
    bool stillOpen;
};

class PopupKeys : public ::testing::TestWithParam<PopupCase> {};

TEST_P(PopupKeys, EnterPressesOnlyAFocusedButtonAndEscapeBacksOutWhereItCan) {
    const PopupCase& c = GetParam();
    scenario::DataDir data;
    if (*c.save != 0) data.WriteSave(GoldenSave(c.save));
    const auto run =
        RunSim(std::string(c.setup) + "dump state\n" + c.keys + "frames 40\ndump state\nquit\n",
               data.Arg() + " " + c.args);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.With("error").empty()) << run.With("error")[0].dump();
    ASSERT_TRUE(Has(Screens(run, 0), c.popup));
    EXPECT_EQ(Has(Screens(run, -1), c.popup), c.stillOpen);
}

constexpr const char* kLost = "settle\ntapcell 0 0\nsettle\n";
constexpr const char* kLostArgs = "--seed 8 --date 2026-11-30T23:59:00";
constexpr const char* kMessage = "settle\nmessage Hello there\nframes 30\n";

INSTANTIATE_TEST_SUITE_P(
    Keys, PopupKeys,
    ::testing::Values(
        PopupCase{"MessageEscape", "", kArgs, kMessage, "MessageBox", "key Escape\n", false},
        PopupCase{"MessageTabEnter", "", kArgs, kMessage, "MessageBox", "key Tab\nkey Enter\n",
                  false},
        PopupCase{"MessageArrowSpace", "", kArgs, kMessage, "MessageBox", "key Down\nkey Space\n",
                  false},
        // The first Enter over a popup only shows where the focus is.
        PopupCase{"MessageEnterAlone", "", kArgs, kMessage, "MessageBox", "key Enter\n", true},
        // The lose screen has no way back: Escape leaves it up, its button
        // still takes a press.
        PopupCase{"LoseEscape", "lost_run_lose_screen", kLostArgs, kLost, "GameoverLose",
                  "key Escape\n", true},
        PopupCase{"LoseTabEnter", "lost_run_lose_screen", kLostArgs, kLost, "GameoverLose",
                  "key Tab\nkey Enter\n", false}),
    [](const ::testing::TestParamInfo<PopupCase>& p) { return std::string(p.param.name); });

TEST(KeyboardPlay, EscapeOnTheBoardOpensOnlyTheSettingsAndEscapeAgainClosesThem) {
    const auto run = RunSim(std::string(scenario::kTutorial) +
                                "dump state\nkey Escape\nframes 40\ndump state\n"
                                "key Escape\nframes 40\ndump state\nquit\n",
                            kArgs);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.With("error").empty()) << run.With("error")[0].dump();
    const auto before = Screens(run, 0);
    auto expected = before;
    expected.push_back("Settings");
    EXPECT_EQ(Screens(run, 1), expected);
    EXPECT_EQ(Screens(run, 2), before);
}

struct MuteCase {
    const char* name;
    bool sfx, music;  // in the save before
    int presses;
    bool after;  // both, after the presses
};

class MuteKey : public ::testing::TestWithParam<MuteCase> {};

TEST_P(MuteKey, TurnsSoundAndMusicTogetherAndSaves) {
    const MuteCase& c = GetParam();
    scenario::DataDir data;
    const auto first =
        RunSim(std::string(scenario::kTutorial) + "quit\n", data.Arg() + " " + kArgs);
    ASSERT_EQ(first.exitCode, 0);
    json record = data.Save();
    record["sfxOn"] = c.sfx;
    record["musicOn"] = c.music;
    data.WriteSave(record);
    const auto run =
        RunSim("settle\n" + Repeat(c.presses, "key M\n") + "quit\n", data.Arg() + " " + kArgs);
    ASSERT_EQ(run.exitCode, 0);
    const json saved = data.Save();
    EXPECT_EQ(saved["sfxOn"], c.after);
    EXPECT_EQ(saved["musicOn"], c.after);
}

// M while a cascade is still running saves the choice with the board and score
// that last came to rest, as every other save does, not a score the board has
// not reached yet.
TEST(MuteKeyMidCascade, SavesTheLastSettledScore) {
    scenario::DataDir data;
    json record = GoldenSave("crafted_cascade_elimination");
    const int settled = record["score"].get<int>();
    data.WriteSave(record);
    const auto run = RunSim("settle\ntapcell 0 0\nframes 60\nkey M\nframes 1\ndump save\n",
                            data.Arg() + " --seed 5 --date 2026-03-14T09:30:00");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json saved = run.Dump("save")["save"];
    EXPECT_EQ(saved["sfxOn"], false);
    // An obscured field is saved as a mask and the value's bits masked by it.
    const json& score = saved["score"];
    EXPECT_EQ(score["key"].get<int64_t>() ^ score["hidden"].get<int64_t>(), settled)
        << saved.dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, MuteKey,
                         ::testing::Values(MuteCase{"BothOnGoOff", true, true, 1, false},
                                           MuteCase{"OnlySoundOnGoesOff", true, false, 1, false},
                                           MuteCase{"OnlyMusicOnGoesOff", false, true, 1, false},
                                           MuteCase{"BothOffComeOn", false, false, 1, true},
                                           MuteCase{"TwiceIsAsBefore", true, true, 2, true}),
                         [](const ::testing::TestParamInfo<MuteCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
