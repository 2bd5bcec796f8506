#include <gtest/gtest.h>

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
        "echo still running\n");
    EXPECT_EQ(run.exitCode, 2);
    auto errors = run.With("error");
    ASSERT_EQ(errors.size(), 6u);
    const char* starts[] = {"line 1:", "line 2:", "line 3:", "line 4:", "line 5:", "line 6:"};
    for (size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i]["error"].get<std::string>().rfind(starts[i], 0), 0u)
            << errors[i].dump();
    }
    // The script goes on after a bad line.
    EXPECT_EQ(run.With("echo").size(), 1u);
}

TEST(SimDriver, OptionsAreCheckedAndAMissingScriptStopsAtOnce) {
    auto missing = RunSim("", "/nonexistent/script.txt", false);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.stderrText.find("cannot open script"), std::string::npos);
    EXPECT_TRUE(missing.lines.empty());
    for (const char* bad : {"--screen 10by20", "--date 2024-13-01T00:00:00", "--set Nodot=1",
                            "--fps 0", "--no-such-option"}) {
        auto run = RunSim("", bad);
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_FALSE(run.stderrText.empty()) << bad;
    }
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

TEST(SimDriver, QuitEndsTheScriptEarly) {
    auto run = RunSim("echo a\nquit\necho b\n");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.With("echo").size(), 1u);
}

}  // namespace
