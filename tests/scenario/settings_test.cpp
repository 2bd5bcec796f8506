// The settings screen through the real driver: what it writes outlives a
// relaunch, haptics switched off reach no device, a reset starts the player
// over, the privacy choice is asked again and kept, and the game holds still
// behind the screen.
#include <gtest/gtest.h>

#include <fstream>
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

constexpr const char* kOpen = "press Gameplay/SettingsButton\nwait 0.5\n";
// On the first board after the tutorial (seed 1) the bottom row reads 2 2 1 2 1:
// raising its 1 in the middle merges it with the 2s round it.
constexpr const char* kMergingTap = "tapcell 2 0\n";

json SettingsStore(const DataDir& data) {
    std::ifstream in(data.path / "settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return json::parse(text, nullptr, false);
}

// The frame of the only press of that name.
int PressFrame(const SimRun& run, const std::string& press) {
    for (const json& line : run.With("press")) {
        if (line["press"] == press) return line["frame"].get<int>();
    }
    return -1;
}

std::vector<int> Frames(const SimRun& run, const std::string& key, const std::string& value = "") {
    std::vector<int> frames;
    for (const json& line : run.With(key)) {
        if (value.empty() || line[key] == value) frames.push_back(line["frame"].get<int>());
    }
    return frames;
}

// The caption of a settings button in the last `dump ui`.
std::string Caption(const SimRun& run, const std::string& button) {
    const json ui = run.Dump("ui");
    if (ui.is_null()) return "<no dump>";
    const std::string path = "SettingsScreen/SafeArea/Card/Rows/" + button + "/Caption";
    for (const json& e : ui["elements"]) {
        if (e["path"] == path) return e["text"];
    }
    return "<not shown>";
}

void ExpectAllDelivered(const SimRun& run) {
    for (const json& line : run.With("press"))
        EXPECT_TRUE(line["delivered"].get<bool>()) << line.dump();
}

TEST(SettingsScenario, EverySettingIsSavedAtOnceAndReadBackAfterARelaunch) {
    DataDir data;
    const SimRun first = RunSim(std::string(kTutorial) + kOpen +
                                    "press Settings/MusicToggle\n"
                                    "press Settings/SoundToggle\n"
                                    "press Settings/HapticsToggle\n"
                                    "press Settings/ReducedMotionToggle\n"
                                    "press Settings/Language\npress Settings/Language\n"
                                    "dump save\n",
                                data.Arg());
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ExpectAllDelivered(first);
    // Written by the presses themselves, before the run's quit writes again.
    const json written = first.Dump("save")["save"];
    EXPECT_EQ(written["musicOn"], false) << written.dump();
    EXPECT_EQ(written["sfxOn"], false);
    EXPECT_EQ(written["hapticOn"], false);
    EXPECT_EQ(written["reducedMotion"], true);
    EXPECT_EQ(written["language"], "de");

    const SimRun second = RunSim(std::string("settle\n") + kOpen + "dump ui\n", data.Arg());
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    ExpectAllDelivered(second);
    // The record's language is German now, so the screen says so in German.
    EXPECT_EQ(Caption(second, "MusicToggle"), "Aus");
    EXPECT_EQ(Caption(second, "SoundToggle"), "Aus");
    EXPECT_EQ(Caption(second, "HapticsToggle"), "Aus");
    EXPECT_EQ(Caption(second, "ReducedMotionToggle"), "An");
    EXPECT_EQ(Caption(second, "Language"), "Deutsch");
    const json kept = data.Save();
    EXPECT_EQ(kept["hapticOn"], false) << kept.dump();
    EXPECT_EQ(kept["language"], "de");
}

// M mutes from anywhere, the open settings screen included: its toggles show
// the new state at once rather than when next opened.
TEST(SettingsScenario, MutingByKeyShowsOnTheOpenScreen) {
    DataDir data;
    const SimRun run =
        RunSim(std::string(kTutorial) + kOpen + "key M\nframes 2\ndump ui\n", data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(Caption(run, "MusicToggle"), "Off");
    EXPECT_EQ(Caption(run, "SoundToggle"), "Off");
    EXPECT_EQ(Caption(run, "HapticsToggle"), "On");
}

TEST(SettingsScenario, TheLanguageRowCyclesThroughSystemEnglishGermanSpanish) {
    std::string script = std::string(kTutorial) + kOpen + "dump ui\n";
    for (int i = 0; i < 4; ++i)
        script += "press Settings/Language\ndump ui\n";
    const SimRun run = RunSim(script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<std::string> shown;
    for (const json& line : run.With("dump")) {
        if (line["dump"] != "ui") continue;
        for (const json& e : line["elements"]) {
            if (e["path"] == "SettingsScreen/SafeArea/Card/Rows/Language/Caption")
                shown.push_back(e["text"]);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"System", "English", "Deutsch", "Espa\xC3\xB1ol",
                                               "System"}));
}

// A merge pulses the device; with haptics off no pulse reaches the trace,
// in the session that switched them off and in the next one.
TEST(SettingsScenario, WithHapticsOffNoPulseReachesTheDevice) {
    DataDir data;
    const SimRun first = RunSim(std::string(kTutorial) + kOpen +
                                    "press Settings/HapticsToggle\npress Settings/Close\n" +
                                    "wait 0.5\n" + kMergingTap + "settle\nautoplay 10\n",
                                data.Arg());
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ExpectAllDelivered(first);
    const int off = PressFrame(first, "Settings/HapticsToggle");
    ASSERT_GT(off, 0);
    const std::vector<int> pulses = Frames(first, "haptic");
    ASSERT_FALSE(pulses.empty()) << "the tutorial's taps pulse while haptics are on";
    EXPECT_LT(pulses.back(), off) << "a pulse after haptics were switched off";
    EXPECT_FALSE(Frames(first, "event", "OnMergeComplete").empty());

    const SimRun second =
        RunSim(std::string("settle\n") + kMergingTap + "settle\nautoplay 10\n", data.Arg());
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_FALSE(Frames(second, "event", "OnMergeComplete").empty());
    EXPECT_TRUE(second.With("haptic").empty()) << second.With("haptic")[0].dump();

    // Switched on again, the pulses come back at once.
    const SimRun third =
        RunSim(std::string("settle\n") + kOpen +
                   "press Settings/HapticsToggle\npress Settings/Close\nwait 0.5\n" + kMergingTap +
                   "settle\n",
               data.Arg());
    ASSERT_EQ(third.exitCode, 0) << third.stderrText;
    EXPECT_FALSE(third.With("haptic").empty());
}

// The record's haptics switch holds from the first frame of a start: a run of
// accepted taps and merges pulses the device only while it is on.
TEST(SettingsScenario, ASavedHapticsSwitchDecidesWhetherAnyPulseIsPrinted) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "haptics on" : "haptics off");
        DataDir data;
        data.WriteSave({{"tutorialDone", true}, {"hapticOn", on}});
        const SimRun run = RunSim("settle\nautoplay 15\n", data.Arg());
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        ASSERT_FALSE(run.With("autoplay").empty());
        EXPECT_GT(run.With("autoplay").back()["autoplay"]["merges"].get<int>(), 0);
        EXPECT_EQ(run.With("haptic").empty(), !on);
    }
}

TEST(SettingsScenario, ResetAfterItsConfirmationStartsOverWithTheTutorial) {
    DataDir data;
    const SimRun first = RunSim(std::string(kTutorial) + kMergingTap + "settle\n" + kOpen +
                                    "press Settings/MusicToggle\n"
                                    "press Settings/Reset\nwait 0.5\n"
                                    "press MessageBox/OkButton\nwait 0.5\nsettle\n"
                                    "dump state\ndump save\n",
                                data.Arg());
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ExpectAllDelivered(first);
    const json state = first.Dump("state");
    EXPECT_EQ(state["state"], "Tutorial") << state.dump();
    EXPECT_EQ(state["score"], 0);
    EXPECT_EQ(state["best"], 0);
    EXPECT_EQ(state["screens"], json::array({"Tutorial"}));
    const json fresh = first.Dump("save")["save"];
    EXPECT_EQ(fresh["tutorialDone"], false) << fresh.dump();
    EXPECT_EQ(fresh["musicOn"], true) << "the settings go with the record";
    EXPECT_EQ(fresh["isLevelSaved"], false);
    // The store went too: nothing in it survives.
    const json store = SettingsStore(data);
    EXPECT_TRUE(store.is_discarded() || store.empty() || store.is_null()) << store.dump();

    const SimRun next = RunSim("settle\ndump state\n", data.Arg());
    ASSERT_EQ(next.exitCode, 0) << next.stderrText;
    EXPECT_EQ(next.Dump("state")["state"], "Tutorial");
    EXPECT_EQ(data.Save()["tutorialDone"], false);
}

// Escape on the reset question backs out of it, as its Cancel does: it never
// answers yes to wiping the player's record.
TEST(SettingsScenario, EscapeOnTheResetQuestionKeepsEverything) {
    DataDir data;
    const SimRun run = RunSim(std::string(kTutorial) + kMergingTap + "settle\n" + kOpen +
                                  "press Settings/Reset\nwait 0.5\n"
                                  "key Escape\nwait 0.5\n"
                                  "dump state\ndump save\n",
                              data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ExpectAllDelivered(run);
    const json state = run.Dump("state");
    EXPECT_EQ(state["screens"], json::array({"Gameplay", "Settings"})) << state.dump();
    EXPECT_GT(state["score"].get<int>(), 0);
    EXPECT_EQ(run.Dump("save")["save"]["tutorialDone"], true);
}

TEST(SettingsScenario, CancellingTheResetKeepsEverything) {
    DataDir data;
    const SimRun run =
        RunSim(std::string(kTutorial) + kMergingTap + "settle\ndump board\n" + kOpen +
                   "press Settings/Reset\nwait 0.5\n"
                   "press MessageBox/CancelButton\nwait 0.5\n"
                   "tapcell 0 0\nwait 0.5\n"
                   "dump state\npress Settings/Close\nwait 0.5\ndump board\n",
               data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ExpectAllDelivered(run);
    // The box going does not hand the board back while the settings stay.
    const int cancelled = PressFrame(run, "MessageBox/CancelButton");
    const int closed = PressFrame(run, "Settings/Close");
    for (int f : Frames(run, "event", "OnClick"))
        EXPECT_FALSE(f > cancelled && f < closed) << "a tap reached the board at frame " << f;
    const json state = run.Dump("state");
    EXPECT_EQ(state["state"], "Gameplay");
    EXPECT_EQ(state["screens"], json::array({"Gameplay", "Settings"})) << state.dump();
    EXPECT_EQ(run.Dump("board", 0)["rows"], run.Dump("board", 1)["rows"]);
    EXPECT_EQ(data.Save()["tutorialDone"], true);
}

TEST(SettingsScenario, PrivacyChoicesAskAgainKeepTheAnswerAndReturnToTheSameBoard) {
    DataDir data;
    const SimRun run =
        RunSim(std::string("frames 2\npress Consent/Agree\nframes 2\n") + kTutorial + kMergingTap +
                   "settle\ndump board\n" + kOpen +
                   "press Settings/Privacy\nframes 2\n"
                   "dump state\npress Consent/Decline\nwait 0.5\ndump state\ndump board\n",
               "--scene 0 " + data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ExpectAllDelivered(run);
    ASSERT_EQ(run.With("press").size(), 4u);
    EXPECT_EQ(run.Dump("state", 0)["screens"], json::array({"Gameplay", "Settings"}));
    const json after = run.Dump("state", 1);
    EXPECT_EQ(after["screens"], json::array({"Gameplay"})) << after.dump();
    EXPECT_EQ(after["state"], "Gameplay");
    EXPECT_EQ(run.Dump("board", 0)["rows"], run.Dump("board", 1)["rows"]);
    // No scene was loaded for it: the game scene stayed.
    EXPECT_EQ(run.With("scene").size(), 2u);
    const json store = SettingsStore(data);
    EXPECT_EQ(store.value("ADSPersonalization", -1), 0) << store.dump();
    EXPECT_EQ(store.value("ADSPersonalizationDone", -1), 1);
}

// Behind the screen the board takes no taps and its motion waits; closing it
// lets both go on.
TEST(SettingsScenario, TheGameHoldsStillBehindTheScreen) {
    const SimRun run = RunSim(std::string(kTutorial) + kMergingTap + "frames 2\n" + kOpen +
                              "wait 2\ndump board\n" +
                              "tapcell 0 0\nwait 2\ndump board\n"
                              "dump state\npress Settings/Close\nsettle\ndump state\n"
                              "tapcell 0 5\nsettle\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ExpectAllDelivered(run);
    const int opened = PressFrame(run, "Gameplay/SettingsButton");
    const int closed = PressFrame(run, "Settings/Close");
    ASSERT_GT(opened, 0);
    ASSERT_GT(closed, opened);
    // The merge started before the screen opened ends only after it closed.
    int mergesWhileOpen = 0;
    int mergesAfter = 0;
    for (int f : Frames(run, "event", "OnMergeComplete")) {
        mergesWhileOpen += f >= opened && f <= closed ? 1 : 0;
        mergesAfter += f > closed ? 1 : 0;
    }
    EXPECT_EQ(mergesWhileOpen, 0);
    EXPECT_GT(mergesAfter, 0);
    EXPECT_EQ(run.Dump("board", 0)["rows"], run.Dump("board", 1)["rows"]);
    // The tap while it was open reached nothing; the one after it did.
    std::vector<int> clicks = Frames(run, "event", "OnClick");
    int during = 0;
    int afterwards = 0;
    for (int f : clicks) {
        during += f > opened && f < closed ? 1 : 0;
        afterwards += f > closed ? 1 : 0;
    }
    EXPECT_EQ(during, 0);
    EXPECT_GT(afterwards, 0);
}

}  // namespace
