// Replays: a run recorded by the driver plays back through the real game to
// the same board and score, at either speed; damaged and foreign replays are
// refused with one message and the normal game; the endless record is left
// as it was while one plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/replay.hpp"
#include "scenario/sim_runner.hpp"

namespace {

namespace model = tilerise::model;
using json = nlohmann::ordered_json;
using scenario::DataDir;
using scenario::RunSim;

// The recording: the tutorial, a dozen taps of the autoplayer's (it answers
// the reward and lose screens as a player would), then the board at rest.
std::string RecordingScript(int taps) {
    return std::string(scenario::kTutorial) + "autoplay " + std::to_string(taps) +
           "\nsettle\ndump board\ndump state\ndump replay\n";
}

// The playback: long enough for every step and the closing beat, then the
// board. A second in, the player presses the +5 and the reshuffle and taps a
// cell: during a replay those are the playback's, and change nothing.
constexpr const char* kPlaybackScript =
    "wait 1\ndump replay\npress Gameplay/AddEnergyButton\npress Gameplay/ReshuffleButton\n"
    "tapcell 0 0\nwait 60\ndump board\ndump state\ndump replay\n";

struct TempFile {
    std::filesystem::path path;
    explicit TempFile(const std::string& text) {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("tilerise-replay-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::ofstream(path) << text;
    }
    ~TempFile() { std::filesystem::remove(path); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string Arg() const { return "--replay " + path.string(); }
};

// The seed of the playback's own launch differs from the recording's: the
// replay's random state, not the launch's, must decide its spawns.
constexpr const char* kPlaybackSeed = "--seed 91";

class RecordedReplay : public ::testing::TestWithParam<int> {};

TEST_P(RecordedReplay, PlaysBackToTheSameBoardAndScore) {
    const int speed = GetParam();
    const scenario::SimRun recording = RunSim(RecordingScript(14), "--seed 5");
    ASSERT_EQ(recording.exitCode, 0) << recording.stderrText;
    const json recorded = recording.Dump("replay");
    const std::string current = recorded["current"];
    ASSERT_TRUE(model::DecodeReplay(current).replay.has_value());
    ASSERT_FALSE(model::DecodeReplay(current).replay->steps.empty());

    // The run in play, from its start to the board at rest now.
    const TempFile file(current);
    const scenario::SimRun playback =
        RunSim(kPlaybackScript, std::string(kPlaybackSeed) + " --replay-speed " +
                                    std::to_string(speed) + " " + file.Arg());
    ASSERT_EQ(playback.exitCode, 0) << playback.stderrText;
    EXPECT_TRUE(playback.Dump("replay", 0)["playing"].get<bool>());
    EXPECT_TRUE(playback.Dump("replay")["over"].get<bool>());
    EXPECT_EQ(playback.Dump("board")["rows"], recording.Dump("board")["rows"]);
    EXPECT_EQ(playback.Dump("state")["score"], recording.Dump("state")["score"]);
    EXPECT_EQ(playback.Dump("state")["energy"], recording.Dump("state")["energy"]);
    // Nothing of the playback became a recording of its own.
    EXPECT_EQ(playback.Dump("replay")["current"], "");

    // The best run, played to its lose moment: the playback ends on its final
    // score, where the recording's best was set.
    const std::string best = recorded["best"];
    ASSERT_FALSE(best.empty());
    const TempFile bestFile("https://play.example/#replay=" + best + "\n");
    const scenario::SimRun bestPlayback =
        RunSim(kPlaybackScript, std::string(kPlaybackSeed) + " --replay-speed " +
                                    std::to_string(speed) + " " + bestFile.Arg());
    ASSERT_EQ(bestPlayback.exitCode, 0) << bestPlayback.stderrText;
    EXPECT_TRUE(bestPlayback.Dump("replay")["over"].get<bool>());
    EXPECT_EQ(bestPlayback.Dump("state")["score"], recording.Dump("state")["best"]);
    EXPECT_EQ(bestPlayback.Dump("state")["energy"], 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, RecordedReplay, ::testing::Values(1, 2),
                         [](const auto& p) { return "At" + std::to_string(p.param) + "x"; });

// A saved board on which no tap merges, so the first run is lost within a few
// taps and the recording that matters is of a later run, begun after tiles
// have gone back to the pool with the numbers they showed.
json NoMergeSave() {
    json tiles = json::array();
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 5; ++col) {
            tiles.push_back({{"Position", {{"x", col - 2.0}, {"y", row - 2.5}, {"z", 0.0}}},
                             {"Number", 1 + ((col + 2 * row) % 5) * 2}});
        }
    }
    return {{"tutorialDone", true},
            {"score", 40},
            {"bestScore", 250},
            {"isLevelSaved", true},
            {"gameData", {{"TapsLeft", 5}, {"Tiles", tiles}}}};
}

// The spare tiles' order and old numbers decide part of a refill's draws: a
// run recorded after others plays back in a process that played none.
TEST(ReplayPlayback, ARunRecordedAfterEarlierRunsPlaysBackTheSame) {
    const DataDir recordingData;
    recordingData.WriteSave(NoMergeSave());
    const scenario::SimRun recording =
        RunSim(std::string(scenario::kTutorial) +
                   "autoplay 8\nsettle\ndump board\ndump state\ndump replay\n",
               "--seed 1 " + recordingData.Arg());
    ASSERT_EQ(recording.exitCode, 0) << recording.stderrText;
    const TempFile file(recording.Dump("replay")["current"].get<std::string>());
    const DataDir playbackData;
    playbackData.WriteSave(NoMergeSave());
    const scenario::SimRun playback =
        RunSim(kPlaybackScript, "--seed 1 " + playbackData.Arg() + " " + file.Arg());
    ASSERT_EQ(playback.exitCode, 0) << playback.stderrText;
    EXPECT_TRUE(playback.Dump("replay")["over"].get<bool>());
    EXPECT_EQ(playback.Dump("board")["rows"], recording.Dump("board")["rows"]);
    EXPECT_EQ(playback.Dump("state")["score"], recording.Dump("state")["score"]);
}

// A replay opened over a first start's tutorial, then the tutorial and a run
// of the player's own: that run's recording plays back the same elsewhere.
TEST(ReplayPlayback, TheRunAfterAReplayOverTheTutorialRecordsTrue) {
    const scenario::SimRun first = RunSim(RecordingScript(14), "--seed 5");
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    const TempFile file(first.Dump("replay")["current"].get<std::string>());
    const scenario::SimRun own =
        RunSim("wait 30\npress ReplayPlayback/Back\nwait 1\n" + RecordingScript(10),
               "--seed 12 " + file.Arg());
    ASSERT_EQ(own.exitCode, 0) << own.stderrText;
    ASSERT_FALSE(own.Dump("replay")["playing"].get<bool>());
    const TempFile ownFile(own.Dump("replay")["current"].get<std::string>());
    const scenario::SimRun playback =
        RunSim(kPlaybackScript, std::string(kPlaybackSeed) + " " + ownFile.Arg());
    ASSERT_EQ(playback.exitCode, 0) << playback.stderrText;
    EXPECT_TRUE(playback.Dump("replay")["over"].get<bool>());
    EXPECT_EQ(playback.Dump("board")["rows"], own.Dump("board")["rows"]);
    EXPECT_EQ(playback.Dump("state")["score"], own.Dump("state")["score"]);
}

std::string ValidReplayText() {
    model::Replay replay;
    replay.width = 5;
    replay.height = 6;
    replay.board.assign(30, 1);
    replay.energy = 5;
    replay.steps = {{model::ReplayStep::Kind::Tap, 3, 1.0f}};
    return model::EncodeReplay(replay);
}

struct RefusedCase {
    const char* name;
    std::string text;
    const char* line;  // what the log's one line says
};

class RefusedReplay : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedReplay, ShowsOneMessageAndTheNormalGame) {
    const TempFile file(GetParam().text);
    const scenario::SimRun run =
        RunSim(std::string(scenario::kTutorial) + "wait 2\ndump state\ndump replay\n",
               "--seed 4 " + file.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int refusals = 0;
    for (const json& line : run.With("log")) {
        const std::string text = line["log"];
        if (text.starts_with("Replay refused")) {
            ++refusals;
            EXPECT_NE(text.find(GetParam().line), std::string::npos) << text;
        }
    }
    EXPECT_EQ(refusals, 1);
    const json state = run.Dump("state");
    const std::vector<std::string> screens = state["screens"];
    EXPECT_NE(std::find(screens.begin(), screens.end(), "MessageBox"), screens.end());
    EXPECT_EQ(std::find(screens.begin(), screens.end(), "ReplayPlayback"), screens.end());
    EXPECT_FALSE(run.Dump("replay")["playing"].get<bool>());
}

std::vector<RefusedCase> RefusedCases() {
    const std::string valid = ValidReplayText();
    model::Replay foreign = *model::DecodeReplay(valid).replay;
    foreign.fingerprint ^= 0x5A5A5A5AU;
    return {
        {"NotBase64", "this is no replay!", "characters a replay never has"},
        // Cut at a whole group of four characters: still Base64url, only short.
        {"Truncated", valid.substr(0, valid.size() / 8 * 4), "cut short"},
        {"Foreign", model::EncodeReplay(foreign), "another version of the game"},
    };
}

INSTANTIATE_TEST_SUITE_P(Links, RefusedReplay, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ReplayFile, AnUnreadableFileIsOneLineAndExitTwo) {
    const scenario::SimRun run = RunSim("dump state\n", "--replay /no/such/replay.txt");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.stderrText.find("cannot read the replay file"), std::string::npos);
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1);
}

// The endless keys of the record, with its board as rows. Not currentReplay:
// a relaunch onto a saved board starts a recording of its own from there.
json EndlessPart(const json& save) {
    json out;
    for (const char* key : {"Level", "TileNumberRecord", "score", "bestScore", "dailyBestScore",
                            "FreeReshuffle", "FreeAddMovesUsed", "LoseScreenOpen"}) {
        out[key] = scenario::Unmask(save[key]);
    }
    for (const char* key : {"globalLevelDoneCount", "isLevelSaved", "bestReplay", "dailyReplay"}) {
        out[key] = save[key];
    }
    out["board"] = scenario::RowsOfSave(save);
    out["taps"] = save["gameData"]["TapsLeft"];
    return out;
}

TEST(ReplayPlayback, LeavesTheEndlessRunAndItsRecordAsTheyWere) {
    const DataDir data;
    const scenario::SimRun first = RunSim(RecordingScript(6), "--seed 5 " + data.Arg());
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    const json before = data.Save();
    ASSERT_TRUE(before.is_object());
    const std::string best = first.Dump("replay")["best"];
    const std::string played = best.empty() ? std::string(first.Dump("replay")["current"]) : best;

    const TempFile file(played);
    const scenario::SimRun second = RunSim(
        "wait 8\ndump save\ndump replay\npress ReplayPlayback/Stop\nsettle\ndump board\n"
        "dump state\ndump replay\n",
        "--seed 33 " + data.Arg() + " " + file.Arg());
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_TRUE(second.Dump("replay", 0)["playing"].get<bool>());
    // Mid-playback, the file on disk is the very record the first launch left.
    EXPECT_EQ(second.Dump("save", 0)["save"], before);
    // Stopped: the endless board is back as the record had it, and it plays on.
    EXPECT_FALSE(second.Dump("replay")["playing"].get<bool>());
    EXPECT_EQ(second.Dump("board")["rows"], scenario::RowsOfSave(before));
    EXPECT_EQ(second.Dump("state")["score"], scenario::Unmask(before["score"]));
    // And what the quit wrote holds the endless run as it was.
    const json after = data.Save();
    EXPECT_EQ(EndlessPart(after), EndlessPart(before));
}

}  // namespace

namespace {

// The statistics screen's watch button plays the record's best run through
// the game's own playback, to the board that run reached.
TEST(ReplayPlayback, TheStatisticsScreenWatchesTheBestRun) {
    const DataDir data;
    const scenario::SimRun first = RunSim(RecordingScript(6), "--seed 5 " + data.Arg());
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    json record = data.Save();
    ASSERT_TRUE(record.is_object());
    record["bestReplay"] = first.Dump("replay")["current"];
    data.WriteSave(record);

    const scenario::SimRun second = RunSim(
        "wait 1\npress Gameplay/SettingsButton\npress Settings/Statistics\n"
        "press Statistics/WatchBest\nwait 1\ndump replay\nwait 60\ndump board\n",
        "--seed 33 " + data.Arg());
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_TRUE(second.Dump("replay", 0)["playing"].get<bool>());
    EXPECT_EQ(second.Dump("board")["rows"], first.Dump("board")["rows"]);
}

}  // namespace

namespace {

// A setting changed while a replay plays (the mute key: the bar covers the
// gear) is the player's: it is in the record even when the game is left
// before the playback ends, and nothing of the playback is.
TEST(ReplayPlayback, ASettingChangedDuringItIsKeptWhenTheGameIsLeft) {
    const DataDir data;
    const scenario::SimRun first = RunSim(RecordingScript(6), "--seed 5 " + data.Arg());
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    const json before = data.Save();
    ASSERT_TRUE(before["musicOn"].get<bool>());
    const TempFile file(std::string(first.Dump("replay")["current"]));
    const scenario::SimRun second =
        RunSim("wait 2\ndump replay\nkey m\nquit\n", "--seed 33 " + data.Arg() + " " + file.Arg());
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    ASSERT_TRUE(second.Dump("replay", 0)["playing"].get<bool>());
    const json after = data.Save();
    EXPECT_FALSE(after["musicOn"].get<bool>());
    EXPECT_EQ(EndlessPart(after), EndlessPart(before));
}

}  // namespace

namespace {

// No daily is begun under a playback: the DAILY button is gone while one plays
// (a press finds nothing to press) and back with the endless run, where it
// starts the day's board. Started from a replay file at launch and from the
// statistics screen over the run.
struct DailyButtonCase {
    const char* name;
    bool fromStatistics;
};

class DailyButtonDuringPlayback : public ::testing::TestWithParam<DailyButtonCase> {};

bool ShowsDailyButton(const json& ui) {
    for (const json& e : ui["elements"]) {
        if (e["path"] == "GameplayScreen/SafeArea/TopBar/DailyButton") return true;
    }
    return false;
}

TEST_P(DailyButtonDuringPlayback, IsGoneAndComesBackWithTheRun) {
    const DataDir data;
    const scenario::SimRun first = RunSim(RecordingScript(6), "--seed 5 " + data.Arg());
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    const std::string recorded = first.Dump("replay")["current"];
    const TempFile file(recorded);
    std::string args = "--seed 33 --date 2026-12-25T10:00:00 " + data.Arg();
    std::string start = "wait 1\n";
    if (GetParam().fromStatistics) {
        json record = data.Save();
        record["bestReplay"] = recorded;
        data.WriteSave(record);
        start +=
            "press Gameplay/SettingsButton\npress Settings/Statistics\n"
            "press Statistics/WatchBest\nwait 1\n";
    } else {
        args += " " + file.Arg();
    }
    const scenario::SimRun run =
        RunSim(start +
                   "dump replay\ndump ui\npress Gameplay/DailyButton\nwait 1\ndump state\n"
                   "dump replay\nsettle\npress ReplayPlayback/Stop\nwait 1\nsettle\ndump ui\n"
                   "press Gameplay/DailyButton\nsettle\ndump state\ndump replay\n",
               args);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_TRUE(run.Dump("replay", 0)["playing"].get<bool>());
    EXPECT_FALSE(ShowsDailyButton(run.Dump("ui", 0)));
    std::vector<json> dailyPresses;
    for (const json& press : run.With("press")) {
        if (press["press"] == "Gameplay/DailyButton") dailyPresses.push_back(press);
    }
    ASSERT_EQ(dailyPresses.size(), 2u);
    EXPECT_FALSE(dailyPresses[0]["delivered"].get<bool>());
    // The playback went on: its board, not the day's fresh one.
    EXPECT_TRUE(run.Dump("replay", 1)["playing"].get<bool>() ||
                run.Dump("replay", 1)["over"].get<bool>())
        << run.Dump("replay", 1).dump();
    EXPECT_NE(run.Dump("state", 0)["energy"], 10);

    EXPECT_TRUE(ShowsDailyButton(run.Dump("ui", 1)));
    EXPECT_TRUE(dailyPresses[1]["delivered"].get<bool>());
    EXPECT_FALSE(run.Dump("replay", -1)["playing"].get<bool>());
    EXPECT_EQ(run.Dump("state", 1)["energy"], 10);
    EXPECT_EQ(run.Dump("state", 1)["score"], 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, DailyButtonDuringPlayback,
                         ::testing::Values(DailyButtonCase{"FromAReplayFile", false},
                                           DailyButtonCase{"FromTheStatistics", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// Stop pressed while the playback's tiles are still merging and falling: the
// endless board comes back once they are at rest, never under a merge still
// flying over cells that are gone.
TEST(ReplayPlayback, StoppedWhileItsTilesMoveTheEndlessBoardComesBack) {
    const DataDir data;
    const scenario::SimRun first = RunSim(RecordingScript(6), "--seed 5 " + data.Arg());
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    const json before = data.Save();
    const TempFile file(std::string(first.Dump("replay")["current"]));
    const scenario::SimRun run = RunSim(
        "wait 2\ndump state\npress ReplayPlayback/Stop\nwait 1\nsettle\ndump board\n"
        "dump state\ndump replay\n",
        "--seed 33 " + data.Arg() + " " + file.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // The press came with the board in motion.
    ASSERT_FALSE(run.Dump("state", 0)["input"].get<bool>()) << run.Dump("state", 0).dump();
    EXPECT_FALSE(run.Dump("replay")["playing"].get<bool>());
    EXPECT_EQ(run.Dump("board")["rows"], scenario::RowsOfSave(before));
    EXPECT_EQ(run.Dump("state", -1)["score"], scenario::Unmask(before["score"]));
    EXPECT_TRUE(run.Dump("state", -1)["input"].get<bool>());
}

}  // namespace
