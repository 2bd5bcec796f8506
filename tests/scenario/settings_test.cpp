// The player's settings through the real driver.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "scenario/sim_runner.hpp"

namespace {

using scenario::DataDir;
using scenario::RunSim;
using scenario::SimRun;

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

}  // namespace
