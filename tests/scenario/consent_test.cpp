#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
using scenario::DataDir;
using scenario::RunSim;

constexpr const char* kPrivacyAddress = "https://tilerise.example/privacy-policy";

std::vector<int> Scenes(const scenario::SimRun& run) {
    std::vector<int> scenes;
    for (const json& line : run.With("scene"))
        scenes.push_back(line["scene"].get<int>());
    return scenes;
}

json Settings(const DataDir& data) {
    std::ifstream in(data.path / "settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return json::parse(text, nullptr, false);
}

std::vector<json> FileLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line, nullptr, false));
    return lines;
}

TEST(ConsentScenario, AgreeOpensTheGameAndTheNextStartDoesNotAsk) {
    DataDir data;
    auto first = RunSim("frames 2\npress Consent/Agree\nframes 2\n", "--scene 0 " + data.Arg());
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    EXPECT_EQ(Scenes(first), (std::vector<int>{0, 1}));
    ASSERT_EQ(first.With("press").size(), 1u);
    EXPECT_EQ(first.With("press")[0]["delivered"], true);
    const json settings = Settings(data);
    EXPECT_EQ(settings.value("ADSPersonalization", -1), 1) << settings.dump();
    EXPECT_EQ(settings.value("ADSPersonalizationDone", -1), 1) << settings.dump();
    // The game scene's first frame initialised analytics: in the trace and the file.
    std::vector<json> traced;
    for (const json& line : first.With("analytics"))
        traced.push_back(line["analytics"]);
    ASSERT_FALSE(traced.empty());
    EXPECT_EQ(traced[0], json({{"type", "initialise"}}));
    auto written = FileLines(data.path / "analytics.jsonl");
    EXPECT_EQ(written, traced);

    auto second = RunSim("frames 3\npress Consent/Agree\n", "--scene 0 " + data.Arg());
    EXPECT_EQ(Scenes(second), (std::vector<int>{0, 1}));
    // The window never opened, so there was nothing to press.
    ASSERT_EQ(second.With("error").size(), 1u);
    EXPECT_NE(
        second.With("error")[0]["error"].get<std::string>().find("consent window is not open"),
        std::string::npos);
    EXPECT_TRUE(second.With("press").empty());
}

TEST(ConsentScenario, DeclineStoresZero) {
    DataDir data;
    auto run = RunSim("frames 2\npress Consent/Decline\nframes 2\n", "--scene 0 " + data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(Scenes(run), (std::vector<int>{0, 1}));
    const json settings = Settings(data);
    EXPECT_EQ(settings.value("ADSPersonalization", -1), 0) << settings.dump();
    EXPECT_EQ(settings.value("ADSPersonalizationDone", -1), 1) << settings.dump();
}

TEST(ConsentScenario, AClickOnThePrivacyLinkOpensThePrivacyPage) {
    // The consent scene's camera maps world x, y to screen pixels; the link is
    // the middle line of the consent text at (540, 945) on the 1080 x 1920 screen.
    auto run =
        RunSim("frames 2\nclick 540 945\nclick 100 100\nclick 540 1085\nframes 2\n", "--scene 0");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto opened = run.With("open_url");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["open_url"], kPrivacyAddress);
    // A link is no answer: the window stays.
    EXPECT_EQ(Scenes(run), (std::vector<int>{0}));
}

}  // namespace
