// The daily board through the real driver: the same board for every player on
// a day and another the next, one attempt a day, a relaunch in the middle goes
// back into it, it grants nothing, and the endless run comes back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/replay.hpp"
#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
using scenario::DataDir;
using scenario::kTutorial;
using scenario::RunSim;
using scenario::SimRun;

constexpr const char* kToday = "--date 2026-12-25T10:00:00";
constexpr const char* kLaterToday = "--date 2026-12-25T21:00:00";
constexpr const char* kTomorrow = "--date 2026-12-26T09:00:00";

// Into the first real board, at rest.
std::string Tutorial() {
    return std::string(kTutorial) + "wait 3\nsettle\n";
}
// The entry pressed, the daily's board at rest.
constexpr const char* kStartDaily = "press Gameplay/DailyButton\nsettle\n";
// Taps until the daily's taps run out (autoplay stops at its result).
constexpr const char* kPlayDailyOut = "autoplay 500\nwait 1\n";
constexpr const char* kBack = "press DailyEnd/BackButton\nwait 1\nsettle\n";

std::vector<std::string> Screens(const json& state) {
    std::vector<std::string> screens;
    for (const json& s : state["screens"])
        screens.push_back(s.get<std::string>());
    return screens;
}

bool Shows(const json& state, const std::string& screen) {
    const std::vector<std::string> screens = Screens(state);
    return std::find(screens.begin(), screens.end(), screen) != screens.end();
}

// The endless run's part of the record.
const char* const kEndlessKeys[] = {"Level",         "TileNumberRecord", "globalLevelDoneCount",
                                    "score",         "bestScore",        "dailyBestScore",
                                    "dayOfYear",     "gameData",         "isLevelSaved",
                                    "FreeReshuffle", "FreeAddMovesUsed", "LoseScreenOpen",
                                    "currency",      "RVCounter"};

// An obscured value ({"key", "hidden"}, masked afresh at every write) as its
// plain value, all through a value.
json Plain(const json& value) {
    if (value.is_object() && value.size() == 2 && value.contains("key") && value.contains("hidden"))
        return scenario::Unmask(value);
    if (value.is_object()) {
        json out = json::object();
        for (const auto& item : value.items())
            out[item.key()] = Plain(item.value());
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const json& item : value)
            out.push_back(Plain(item));
        return out;
    }
    return value;
}

// The record's endless part with obscured values plain, and the saved board's
// tiles by position: a save writes them in the grid's current visiting order,
// which a rebuilt grid starts afresh.
std::string EndlessPart(const json& save) {
    json part = json::object();
    for (const char* key : kEndlessKeys)
        part[key] = Plain(save["save"][key]);
    std::vector<json> tiles(part["gameData"]["Tiles"].begin(), part["gameData"]["Tiles"].end());
    std::sort(tiles.begin(), tiles.end(), [](const json& a, const json& b) {
        return std::make_pair(a["Position"]["y"].get<double>(), a["Position"]["x"].get<double>()) <
               std::make_pair(b["Position"]["y"].get<double>(), b["Position"]["x"].get<double>());
    });
    part["gameData"]["Tiles"] = tiles;
    return part.dump();
}

// The energy each OnTapUpdate announced after the first press of `press`.
std::vector<int> EnergyAfter(const SimRun& run, const std::string& press) {
    std::vector<int> energy;
    bool after = false;
    for (const json& line : run.lines) {
        if (line.contains("press") && line["press"] == press) after = true;
        if (after && line.contains("event") && line["event"] == "OnTapUpdate")
            energy.push_back(line["args"][0].get<int>());
    }
    return energy;
}

TEST(Daily, EveryPlayerGetsTheSameBoardOnADayAndAnotherOneTheNextDay) {
    // Two players with their own seeds and endless histories.
    const SimRun first =
        RunSim(Tutorial() + "autoplay 5\nsettle\n" + kStartDaily + "dump board\ndump state\n",
               std::string("--seed 3 ") + kToday);
    const SimRun second =
        RunSim(Tutorial() + "autoplay 14\nsettle\n" + kStartDaily + "dump board\ndump state\n",
               std::string("--seed 11 ") + kLaterToday);
    const SimRun nextDay =
        RunSim(Tutorial() + "autoplay 5\nsettle\n" + kStartDaily + "dump board\n",
               std::string("--seed 3 ") + kTomorrow);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    ASSERT_FALSE(first.Dump("board").is_null());
    EXPECT_EQ(first.Dump("board")["rows"], second.Dump("board")["rows"]);
    EXPECT_NE(first.Dump("board")["rows"], nextDay.Dump("board")["rows"]);
    for (const SimRun* run : {&first, &second}) {
        const json state = run->Dump("state");
        EXPECT_EQ(state["energy"], 10);
        EXPECT_EQ(state["score"], 0);
    }
}

TEST(Daily, TheEndlessRunComesBackAsItWasLeftAndGoesOnAsIfNoDailyHadBeenPlayed) {
    DataDir data;
    const std::string args = data.Arg() + " --seed 5 " + kToday;
    ASSERT_EQ(RunSim(Tutorial() + "autoplay 6\nsettle\nquit\n", args).exitCode, 0);
    const std::string before = "wait 1\nsettle\ndump board\ndump state\ndump save\n";
    const std::string after = "dump board\ndump state\ndump save\nautoplay 6\nsettle\ndump board\n";
    const SimRun withDaily =
        RunSim(before + kStartDaily + kPlayDailyOut + "dump save\n" + kBack + after, args);
    ASSERT_EQ(withDaily.exitCode, 0) << withDaily.stderrText;
    for (const json& press : withDaily.With("press"))
        EXPECT_TRUE(press["delivered"].get<bool>()) << press.dump();

    // Board, taps and scores on the screen, and the record's endless keys.
    EXPECT_EQ(withDaily.Dump("board", 0), withDaily.Dump("board", 1));
    json stateBefore = withDaily.Dump("state", 0);
    json stateAfter = withDaily.Dump("state", 1);
    for (const char* key : {"state", "energy", "score", "best", "daily", "biggest"})
        EXPECT_EQ(stateBefore[key], stateAfter[key]) << key;
    EXPECT_EQ(EndlessPart(withDaily.Dump("save", 0)), EndlessPart(withDaily.Dump("save", 2)));
    // The daily's record is its own: ended, with its score as the best.
    const json daily = withDaily.Dump("save", 1)["save"]["daily"];
    EXPECT_TRUE(daily["finished"].get<bool>()) << daily.dump();
    EXPECT_TRUE(daily["board"].is_null());
    EXPECT_EQ(daily["day"], 358);
    EXPECT_EQ(daily["bestScore"], daily["score"]);
    EXPECT_EQ(daily["bestDay"], 358);
    EXPECT_EQ(EndlessPart(withDaily.Dump("save", 0)), EndlessPart(withDaily.Dump("save", 1)));

    // The same relaunch without the daily: the endless run's next draws match.
    DataDir plain;
    const std::string plainArgs = plain.Arg() + " --seed 5 " + kToday;
    ASSERT_EQ(RunSim(Tutorial() + "autoplay 6\nsettle\nquit\n", plainArgs).exitCode, 0);
    const SimRun withoutDaily = RunSim(before + after, plainArgs);
    EXPECT_EQ(withoutDaily.Dump("board", 0), withDaily.Dump("board", 0));
    EXPECT_EQ(withoutDaily.Dump("board", -1), withDaily.Dump("board", -1));
}

// One endless run on seed 5, tap by tap: the cell (column, row) and whether
// the tap brings a new biggest number, whose reward screen the player skips.
// Its last tap leaves the run without taps.
struct RunTap {
    int column;
    int row;
    bool skipsReward;
};
constexpr RunTap kRunTaps[] = {{4, 5, false}, {0, 2, false}, {3, 4, true},  {1, 3, false},
                               {2, 0, true},  {0, 3, false}, {1, 4, false}, {4, 3, false},
                               {3, 4, false}, {2, 1, false}, {2, 2, false}, {2, 4, false},
                               {3, 5, false}, {0, 5, false}, {4, 1, false}, {3, 4, false}};
constexpr std::size_t kRunTapCount = std::size(kRunTaps);
constexpr const char* kRunArgs = "--seed 5 --date 2026-12-25T10:00:00";

// The run's taps from `first` up to (not with) `last`, each once the board is
// at rest; with `dumps`, the board and the state after each.
std::string RunTaps(std::size_t first, std::size_t last, bool dumps = false) {
    std::string script;
    for (std::size_t i = first; i < last; ++i) {
        const RunTap& tap = kRunTaps[i];
        script +=
            "tapcell " + std::to_string(tap.column) + " " + std::to_string(tap.row) + "\nsettle\n";
        if (tap.skipsReward) script += "press HighestNumberRV/SkipButton\nwait 1\nsettle\n";
        if (dumps) script += "dump board\ndump state\n";
    }
    return script;
}

// The whole daily, from the endless board at rest back to it.
std::string WholeDaily() {
    return std::string(kStartDaily) + kPlayDailyOut + kBack;
}

// In one process, the run with a daily after its first taps and the run
// without: every board, score and tap count after it is the same. The daily's
// tiles come from the endless run's pool, and the pool's order and its spare
// tiles' numbers are part of what a refill draws, so they go aside with the run.
class DailyInTheMiddle : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DailyInTheMiddle, TheRunsLaterBoardsAreThoseOfTheRunWithoutIt) {
    const std::size_t before = GetParam();
    const std::string after = RunTaps(before, kRunTapCount - 1, /*dumps=*/true);
    const DataDir withData;
    const SimRun withDaily = RunSim(Tutorial() + RunTaps(0, before) + WholeDaily() + after,
                                    withData.Arg() + " " + kRunArgs);
    const DataDir plainData;
    const SimRun plain =
        RunSim(Tutorial() + RunTaps(0, before) + after, plainData.Arg() + " " + kRunArgs);
    for (const SimRun* run : {&withDaily, &plain}) {
        ASSERT_EQ(run->exitCode, 0) << run->stderrText;
        for (const json& press : run->With("press"))
            EXPECT_TRUE(press["delivered"].get<bool>()) << press.dump();
        EXPECT_TRUE(run->With("error").empty()) << run->With("error").front().dump();
    }
    // The daily was played: its result came and was left.
    const auto backs = [](const SimRun& run) {
        const std::vector<json> presses = run.With("press");
        return std::count_if(presses.begin(), presses.end(), [](const json& press) {
            return press["press"] == "DailyEnd/BackButton";
        });
    };
    EXPECT_EQ(backs(withDaily), 1);
    EXPECT_EQ(backs(plain), 0);
    const auto taps = static_cast<int>(kRunTapCount - 1 - before);
    for (int i = 0; i < taps; ++i) {
        EXPECT_EQ(withDaily.Dump("board", i), plain.Dump("board", i)) << "after tap " << before + i;
        const json daily = withDaily.Dump("state", i);
        const json alone = plain.Dump("state", i);
        for (const char* key : {"energy", "score", "best", "biggest", "screens"})
            EXPECT_EQ(daily[key], alone[key]) << key << " after tap " << before + i;
    }
}

// Right after a reward screen was skipped, and just after the next one.
INSTANTIATE_TEST_SUITE_P(AfterTaps, DailyInTheMiddle, ::testing::Values(3, 4),
                         [](const auto& p) { return "After" + std::to_string(p.param); });

// The run's recording goes on across the daily: it starts on the run's first
// board and holds every endless tap, and the best run's replay plays back at 1x
// to the board and score the run ended on.
TEST(Daily, TheEndlessRunsRecordingCoversTheWholeRunAcrossADaily) {
    const DataDir data;
    const std::size_t before = 3;
    const SimRun run = RunSim(Tutorial() + "dump state\n" + RunTaps(0, before) + WholeDaily() +
                                  RunTaps(before, kRunTapCount - 1) + "dump replay\n" +
                                  RunTaps(kRunTapCount - 1, kRunTapCount) +
                                  "dump board\ndump state\npress GameoverLose/SkipButton\n"
                                  "wait 1\nsettle\ndump replay\n",
                              data.Arg() + " " + kRunArgs);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    for (const json& press : run.With("press"))
        EXPECT_TRUE(press["delivered"].get<bool>()) << press.dump();
    const json lost = run.Dump("state", -1);
    ASSERT_EQ(lost["energy"], 0) << lost.dump();

    const auto steps = [](const tilerise::model::Replay& replay) {
        return std::count_if(replay.steps.begin(), replay.steps.end(), [](const auto& step) {
            return step.kind == tilerise::model::ReplayStep::Kind::Tap;
        });
    };
    const auto current =
        tilerise::model::DecodeReplay(run.Dump("replay", 0)["current"].get<std::string>()).replay;
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->mode, tilerise::model::Replay::Mode::Endless);
    EXPECT_EQ(steps(*current), static_cast<long>(kRunTapCount - 1));
    EXPECT_EQ(current->score, run.Dump("state", 0)["score"]);
    const std::string best = run.Dump("replay", -1)["best"];
    const auto bestReplay = tilerise::model::DecodeReplay(best).replay;
    ASSERT_TRUE(bestReplay.has_value());
    EXPECT_EQ(steps(*bestReplay), static_cast<long>(kRunTapCount));
    EXPECT_EQ(bestReplay->score, current->score);

    const std::filesystem::path file = data.path / "best-replay.txt";
    std::ofstream(file) << best;
    const SimRun playback =
        RunSim("wait 1\ndump replay\nwait 120\ndump board\ndump state\ndump replay\n",
               "--seed 91 --replay-speed 1 --replay " + file.string());
    ASSERT_EQ(playback.exitCode, 0) << playback.stderrText;
    EXPECT_TRUE(playback.Dump("replay", 0)["playing"].get<bool>());
    EXPECT_TRUE(playback.Dump("replay", -1)["over"].get<bool>());
    EXPECT_EQ(playback.Dump("board")["rows"], run.Dump("board")["rows"]);
    EXPECT_EQ(playback.Dump("state")["score"], lost["score"]);
    EXPECT_EQ(playback.Dump("state")["energy"], 0);
}

TEST(Daily, OneAttemptADayASecondPressShowsTheResultAndTheNextDayBringsANewOne) {
    DataDir data;
    const SimRun today = RunSim(Tutorial() + kStartDaily + kPlayDailyOut + kBack +
                                    "dump board\ndump state\n"
                                    "press Gameplay/DailyButton\nwait 1\nsettle\n"
                                    "dump board\ndump state\n" +
                                    kBack + "dump state\nquit\n",
                                data.Arg() + " " + kToday);
    ASSERT_EQ(today.exitCode, 0) << today.stderrText;
    const json afterFirst = today.Dump("state", 0);
    const json secondPress = today.Dump("state", 1);
    EXPECT_TRUE(Shows(secondPress, "DailyEnd")) << secondPress.dump();
    // Still the endless board underneath, untouched.
    EXPECT_EQ(today.Dump("board", 0), today.Dump("board", 1));
    EXPECT_EQ(afterFirst["energy"], secondPress["energy"]);
    EXPECT_EQ(afterFirst["score"], secondPress["score"]);
    EXPECT_FALSE(Shows(today.Dump("state", 2), "DailyEnd"));
    EXPECT_EQ(today.Dump("state", 2)["energy"], afterFirst["energy"]);
    // A relaunch later that day: still the result, no new run.
    const SimRun again = RunSim("wait 1\nsettle\npress Gameplay/DailyButton\nwait 1\ndump state\n",
                                data.Arg() + " " + kLaterToday);
    EXPECT_TRUE(Shows(again.Dump("state"), "DailyEnd"));
    EXPECT_EQ(again.Dump("state")["energy"], afterFirst["energy"]);
    // The next day: a new attempt.
    const SimRun tomorrow = RunSim("wait 1\nsettle\n" + std::string(kStartDaily) + "dump state\n",
                                   data.Arg() + " " + kTomorrow);
    EXPECT_FALSE(Shows(tomorrow.Dump("state"), "DailyEnd"));
    EXPECT_EQ(tomorrow.Dump("state")["energy"], 10);
    EXPECT_EQ(tomorrow.Dump("state")["score"], 0);
}

TEST(Daily, ARelaunchInTheMiddleGoesBackIntoTheDailyAndANewDayDropsIt) {
    DataDir data;
    const SimRun first = RunSim(Tutorial() + "dump board\n" + kStartDaily +
                                    "autoplay 3\nsettle\ndump board\n" + "dump state\nquit\n",
                                data.Arg() + " --seed 2 " + kToday);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    const json endlessBoard = first.Dump("board", 0);
    const json dailyBoard = first.Dump("board", 1);
    const json dailyState = first.Dump("state");
    ASSERT_LT(dailyState["energy"].get<int>(), 10);

    const SimRun relaunched = RunSim(
        "wait 1\nsettle\ndump board\ndump state\n" + std::string(kPlayDailyOut) + "dump state\n",
        data.Arg() + " --seed 9 " + kLaterToday);
    ASSERT_EQ(relaunched.exitCode, 0) << relaunched.stderrText;
    EXPECT_EQ(relaunched.Dump("board"), dailyBoard);
    for (const char* key : {"energy", "score"})
        EXPECT_EQ(relaunched.Dump("state", 0)[key], dailyState[key]) << key;
    // It is the daily that goes on: its taps end in its result.
    EXPECT_TRUE(Shows(relaunched.Dump("state", 1), "DailyEnd"));

    // Left unfinished until the next day: the endless board is back and today
    // has an attempt of its own.
    DataDir other;
    ASSERT_EQ(RunSim(Tutorial() + kStartDaily + "autoplay 3\nsettle\nquit\n",
                     other.Arg() + " --seed 2 " + kToday)
                  .exitCode,
              0);
    const SimRun nextDay =
        RunSim("wait 1\nsettle\ndump board\ndump state\n", other.Arg() + " --seed 2 " + kTomorrow);
    EXPECT_EQ(nextDay.Dump("board"), endlessBoard);
    EXPECT_EQ(nextDay.Dump("state")["energy"], 5);
}

// Pressed while a merge of the endless run is still settling, the daily waits
// for the board to come to rest: the endless board kept is the settled one.
TEST(Daily, APressMidCascadeWaitsForTheEndlessBoardToComeToRest) {
    // On the first board after the tutorial (seed 1), raising the bottom row's
    // middle 1 merges it with the 2s round it.
    const std::string merge = Tutorial() + "tapcell 2 0\nframes 3\n";
    const SimRun daily = RunSim(merge + "press Gameplay/DailyButton\nframes 1\ndump state\n" +
                                    "settle\nframes 5\ndump state\n" + kPlayDailyOut + kBack +
                                    "dump board\ndump state\n",
                                kToday);
    const SimRun plain = RunSim(merge + "settle\nframes 5\ndump board\ndump state\n", kToday);
    ASSERT_EQ(daily.exitCode, 0) << daily.stderrText;
    const std::vector<json> presses = daily.With("press");
    ASSERT_FALSE(presses.empty());
    EXPECT_TRUE(presses[0]["delivered"].get<bool>());
    // Still the endless run while its tiles move, then the daily's fresh board.
    EXPECT_FALSE(daily.Dump("state", 0)["input"].get<bool>());
    EXPECT_NE(daily.Dump("state", 0)["energy"], 10);
    EXPECT_EQ(daily.Dump("state", 1)["energy"], 10);
    EXPECT_EQ(daily.Dump("state", 1)["score"], 0);
    // Back on the endless run: the board and scores the merge settled into.
    EXPECT_EQ(daily.Dump("board")["rows"], plain.Dump("board")["rows"]);
    for (const char* key : {"energy", "score", "best"})
        EXPECT_EQ(daily.Dump("state", -1)[key], plain.Dump("state")[key]) << key;
}

// With merges giving nothing back and a new biggest number worth 5 taps, only
// a reward can raise the taps: the endless run shows it does, the daily never.
TEST(Daily, TheDailyGrantsNoExtraTapsNoShuffleAndNoRewards) {
    const std::string rules = std::string(" --set GameplayConfiguration.AddMovesForCombo=false") +
                              " --set GameplayConfiguration.AddOneMoveForMerge=false" +
                              " --set GameplayConfiguration.AddMovesForNewHighestNumber=true " +
                              kToday;
    const std::string buttons =
        "dump board\ndump state\npress Gameplay/AddEnergyButton\nwait 0.2\ndump ui\n"
        "press Gameplay/ReshuffleButton\nwait 1\nsettle\ndump board\ndump state\ndump save\n";
    const SimRun daily = RunSim(
        Tutorial() + "dump save\n" + kStartDaily + buttons + "autoplay 500\nwait 1\ndump save\n",
        "--seed 4" + rules);
    ASSERT_EQ(daily.exitCode, 0) << daily.stderrText;
    // The two buttons changed nothing and the first said why.
    EXPECT_EQ(daily.Dump("board", 0), daily.Dump("board", 1));
    EXPECT_EQ(daily.Dump("state", 0)["energy"], 10);
    EXPECT_EQ(daily.Dump("state", 1)["energy"], 10);
    bool toast = false;
    const json ui = daily.Dump("ui");
    for (const json& e : ui["elements"]) {
        if (e["path"] == "GameplayScreen/SafeArea/Toast/Text" && e["alpha"].get<double>() > 0.5)
            toast = e["text"].get<std::string>() == "The daily board has no extra taps";
    }
    EXPECT_TRUE(toast) << ui.dump();
    // New biggest numbers came, and the taps only ever went down.
    bool newBiggest = false;
    bool after = false;
    for (const json& line : daily.lines) {
        if (line.contains("press") && line["press"] == "Gameplay/DailyButton") after = true;
        if (after && line.contains("event") && line["event"] == "OnNewBiggestNumber" &&
            line["args"][1].get<bool>() && line["args"][0].get<int>() >= 4)
            newBiggest = true;
    }
    EXPECT_TRUE(newBiggest);
    const std::vector<int> energy = EnergyAfter(daily, "Gameplay/DailyButton");
    ASSERT_FALSE(energy.empty());
    for (std::size_t i = 1; i < energy.size(); ++i)
        EXPECT_LE(energy[i], energy[i - 1]) << "tap update " << i;
    // The endless run's free +5 and free shuffle were not spent nor refilled.
    for (const char* key : {"FreeReshuffle", "FreeAddMovesUsed", "TileNumberRecord"})
        EXPECT_EQ(Plain(daily.Dump("save", 0)["save"][key]),
                  Plain(daily.Dump("save", -1)["save"][key]))
            << key;

    // The same rules in the endless run do grant taps for a new biggest number.
    const SimRun endless =
        RunSim(Tutorial() +
                   "press Gameplay/SettingsButton\nwait 0.5\npress Settings/Close\n"
                   "wait 0.5\nautoplay 40\n",
               "--seed 4" + rules);
    const std::vector<int> endlessEnergy = EnergyAfter(endless, "Settings/Close");
    bool rose = false;
    for (std::size_t i = 1; i < endlessEnergy.size(); ++i)
        rose = rose || endlessEnergy[i] > endlessEnergy[i - 1];
    EXPECT_TRUE(rose);
}

// A daily's playback draws and counts as the daily did: with merges giving
// nothing back and a new biggest number worth 5 taps and a free shuffle, its
// taps only ever go down and no shuffle is granted (a +5 pressed during it
// changes nothing), and it ends on the day's board and score. The endless
// run's playback under the same rules is granted both, as its run was.
struct PlaybackCase {
    const char* name;
    const char* recording;  // after the tutorial, ending with the board at rest
    const char* replayKey;  // of "dump replay"
    bool grants;
};

class PlaybackRewards : public ::testing::TestWithParam<PlaybackCase> {};

TEST_P(PlaybackRewards, AreThoseOfTheRunPlayedBack) {
    const PlaybackCase& c = GetParam();
    const std::string rules = std::string(" --set GameplayConfiguration.AddMovesForCombo=false") +
                              " --set GameplayConfiguration.AddOneMoveForMerge=false" +
                              " --set GameplayConfiguration.AddMovesForNewHighestNumber=true " +
                              kToday;
    const DataDir data;
    const SimRun recording =
        RunSim(Tutorial() + c.recording + "dump board\ndump state\ndump replay\n",
               data.Arg() + " --seed 4" + rules);
    ASSERT_EQ(recording.exitCode, 0) << recording.stderrText;
    const std::string replay = recording.Dump("replay")[c.replayKey];
    ASSERT_FALSE(replay.empty());
    const std::filesystem::path file = data.path / "replay.txt";
    std::ofstream(file) << replay;

    const SimRun playback = RunSim(
        "wait 1\ndump replay\npress Gameplay/AddEnergyButton\nwait 120\ndump board\n"
        "dump state\ndump replay\n",
        "--seed 91 --replay " + file.string() + rules);
    ASSERT_EQ(playback.exitCode, 0) << playback.stderrText;
    ASSERT_TRUE(playback.Dump("replay", 0)["playing"].get<bool>());
    EXPECT_TRUE(playback.Dump("replay", -1)["over"].get<bool>());
    EXPECT_EQ(playback.Dump("board")["rows"], recording.Dump("board")["rows"]);
    EXPECT_EQ(playback.Dump("state")["score"], recording.Dump("state")["score"]);
    EXPECT_EQ(playback.Dump("state")["energy"], recording.Dump("state")["energy"]);

    // From the playback's first board on.
    std::vector<int> energy;
    int shuffles = 0;
    bool playing = false;
    for (const json& line : playback.lines) {
        if (line.contains("dump") && line["dump"] == "replay") playing = true;
        if (!playing || !line.contains("event")) continue;
        if (line["event"] == "OnTapUpdate") energy.push_back(line["args"][0].get<int>());
        if (line["event"] == "OnReshuffleUpdated") ++shuffles;
    }
    ASSERT_FALSE(energy.empty());
    bool rose = false;
    for (std::size_t i = 1; i < energy.size(); ++i)
        rose = rose || energy[i] > energy[i - 1];
    EXPECT_EQ(rose, c.grants);
    EXPECT_EQ(shuffles > 0, c.grants) << shuffles;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PlaybackRewards,
    ::testing::Values(PlaybackCase{"TheDaily",
                                   "press Gameplay/DailyButton\nsettle\nautoplay 500\nwait 1\n",
                                   "daily", false},
                      PlaybackCase{"TheEndlessRun", "autoplay 12\nsettle\n", "current", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Daily, SharingTheResultHandsTheCardToTheDeviceAndSaysSo) {
    const SimRun run = RunSim(Tutorial() + kStartDaily + kPlayDailyOut +
                                  "press DailyEnd/ShareButton\nwait 0.5\ndump ui\ndump save\n",
                              std::string("--seed 3 ") + kToday);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<json> shares = run.With("share");
    ASSERT_EQ(shares.size(), 1u);
    const json daily = run.Dump("save")["save"]["daily"];
    const std::string text = shares[0]["share"];
    const std::string head = "Tilerise daily 2026-12-25\nScore: " + daily["score"].dump() +
                             "\nBiggest tile: " + daily["biggestTile"].dump() + "\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // One four-byte square a number, from 1 to the biggest.
    EXPECT_EQ(text.size() - head.size(), 4u * daily["biggestTile"].get<std::size_t>());
    std::vector<std::string> shown;
    const json ui = run.Dump("ui");
    for (const json& e : ui["elements"]) {
        if (e.contains("text")) shown.push_back(e["text"].get<std::string>());
    }
    for (const std::string& line :
         {std::string("2026-12-25"), std::string("Copied to the clipboard"),
          "Best: " + daily["bestScore"].dump(), "Biggest tile: " + daily["biggestTile"].dump()}) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end()) << line;
    }
}

}  // namespace

namespace {

// The day's run is kept as a recording at its end; watched from the
// statistics later that day it plays back to the day's own board and score
// (the daily's rules hold in its playback: nothing granted). While the daily
// is in play, a replay is refused with one line and the daily goes on.
TEST(Daily, ItsRecordingPlaysBackToItsResultAndNoReplayIsWatchedOverIt) {
    DataDir data;
    const std::string args = data.Arg() + " --seed 5 " + kToday;
    ASSERT_EQ(RunSim(Tutorial() + "autoplay 6\nsettle\nquit\n", args).exitCode, 0);
    json record = data.Save();
    ASSERT_TRUE(record.is_object());
    ASSERT_FALSE(record["currentReplay"].get<std::string>().empty());
    record["bestReplay"] = record["currentReplay"];
    data.WriteSave(record);

    const SimRun daily = RunSim(std::string("wait 1\nsettle\n") + kStartDaily +
                                    "press Gameplay/SettingsButton\npress Settings/Statistics\n"
                                    "press Statistics/WatchBest\nwait 1\ndump replay\ndump state\n"
                                    "press MessageBox/OkButton\nwait 1\npress "
                                    "Statistics/Close\nwait 1\npress Settings/Close\nwait 1\n" +
                                    kPlayDailyOut + "dump board\ndump save\ndump replay\n" + kBack,
                                args);
    ASSERT_EQ(daily.exitCode, 0) << daily.stderrText;
    EXPECT_FALSE(daily.Dump("replay", 0)["playing"].get<bool>());
    const json refused = daily.Dump("state", 0);
    EXPECT_TRUE(Shows(refused, "MessageBox")) << refused.dump();
    int refusals = 0;
    for (const json& line : daily.With("log"))
        refusals += line["log"].get<std::string>().rfind("Replay refused", 0) == 0 ? 1 : 0;
    EXPECT_EQ(refusals, 1);
    const json day = daily.Dump("save")["save"]["daily"];
    ASSERT_TRUE(day["finished"].get<bool>()) << day.dump();
    const std::string recording = daily.Dump("replay")["daily"];
    ASSERT_FALSE(recording.empty());

    const SimRun watched = RunSim(
        "wait 1\nsettle\npress Gameplay/SettingsButton\npress Settings/Statistics\n"
        "press Statistics/WatchDaily\nwait 1\ndump replay\nwait 120\ndump board\n"
        "dump state\ndump replay\n",
        data.Arg() + " --seed 77 " + kLaterToday);
    ASSERT_EQ(watched.exitCode, 0) << watched.stderrText;
    EXPECT_TRUE(watched.Dump("replay", 0)["playing"].get<bool>());
    EXPECT_TRUE(watched.Dump("replay")["over"].get<bool>());
    EXPECT_EQ(watched.Dump("board")["rows"], daily.Dump("board")["rows"]);
    EXPECT_EQ(watched.Dump("state")["score"], day["score"]);
}

}  // namespace

namespace {

// Over the daily's result: a second Escape (the first pressed Back) opens the
// settings while the press's short lock still runs, and their Close still
// answers; a replay asked for over the result is refused with the line that
// says what to do, and the game goes on.
TEST(Daily, OverItsResultTheButtonsAnswerAndAReplayWaitsForTheRun) {
    DataDir data;
    const std::string args = data.Arg() + " --seed 5 " + kToday;
    const SimRun escapes =
        RunSim(Tutorial() + kStartDaily + kPlayDailyOut +
                   "key escape\nkey escape\nwait 1\npress Settings/Close\nwait 1\ndump state\n",
               args);
    ASSERT_EQ(escapes.exitCode, 0) << escapes.stderrText;
    const std::vector<json> presses = escapes.With("press");
    ASSERT_FALSE(presses.empty());
    EXPECT_TRUE(presses.back()["delivered"].get<bool>()) << presses.back().dump();
    EXPECT_FALSE(Shows(escapes.Dump("state"), "Settings"));

    DataDir second;
    const SimRun watch = RunSim(Tutorial() + kStartDaily + kPlayDailyOut +
                                    "press Gameplay/SettingsButton\npress Settings/Statistics\n"
                                    "press Statistics/WatchDaily\nwait 1\ndump replay\n",
                                second.Arg() + " --seed 5 " + kToday);
    ASSERT_EQ(watch.exitCode, 0) << watch.stderrText;
    EXPECT_FALSE(watch.Dump("replay")["playing"].get<bool>());
    std::vector<std::string> refusals;
    for (const json& line : watch.With("log")) {
        const std::string text = line["log"];
        if (text.rfind("Replay refused", 0) == 0) refusals.push_back(text);
    }
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("Go back to your run"), std::string::npos) << refusals[0];
}

}  // namespace
