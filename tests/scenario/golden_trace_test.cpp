// Golden traces: whole runs of the driver compared line by line with stored
// fixtures, so any change in what the game does shows up as a diff.
//
// Each case is a folder of tests/scenario/golden/: `script` (the driver's
// script), `args` (its options on one line), an optional `save.json` (a player
// record written as the save file before the run) and `trace.jsonl` (the
// expected output). Obscured values carry fresh random keys on every write, so
// both sides are compared with each {"key","hidden"} pair folded to its plain
// value. TILERISE_UPDATE_GOLDEN=1 rewrites the fixtures from the current build;
// the commit that does so says why the game's behaviour changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(TILERISE_SCENARIO_DIR) / "golden";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using ordered = nlohmann::ordered_json;

// An obscured value is an object of exactly two integers, key and hidden.
void FoldObscured(ordered& value) {
    if (value.is_object()) {
        if (value.size() == 2 && value.contains("key") && value.contains("hidden") &&
            value["key"].is_number_integer() && value["hidden"].is_number_integer()) {
            value =
                ordered{{"plain", value["key"].get<int64_t>() ^ value["hidden"].get<int64_t>()}};
            return;
        }
        for (auto& [name, child] : value.items())
            FoldObscured(child);
    } else if (value.is_array()) {
        for (auto& child : value)
            FoldObscured(child);
    }
}

// Lines as printed, but for the ones holding obscured values, which are
// re-printed (keys in their order) with those values folded.
std::vector<std::string> Canonical(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) {
        if (line.find("\"hidden\"") == std::string::npos) {
            out.push_back(line);
            continue;
        }
        ordered parsed = ordered::parse(line, nullptr, false);
        FoldObscured(parsed);
        out.push_back(parsed.dump());
    }
    return out;
}

std::vector<std::string> FixtureLines(const fs::path& path) {
    std::vector<std::string> out;
    std::istringstream in(ReadText(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class GoldenTrace : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenTrace, MatchesTheStoredTraceLineByLine) {
    const fs::path dir = kGoldenDir / GetParam();
    ASSERT_TRUE(fs::exists(dir / "script")) << dir;
    scenario::DataDir data;
    if (fs::exists(dir / "save.json")) data.WriteSave(json::parse(ReadText(dir / "save.json")));
    const std::string args = Trimmed(ReadText(dir / "args"));
    const auto run = scenario::RunSim(ReadText(dir / "script"), data.Arg() + " " + args);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<std::string> actual = Canonical(run.rawLines);

    const char* update = std::getenv("TILERISE_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream out(dir / "trace.jsonl", std::ios::binary | std::ios::trunc);
        for (const auto& line : actual)
            out << line << '\n';
        GTEST_SKIP() << "rewrote " << (dir / "trace.jsonl");
    }

    const std::vector<std::string> expected = FixtureLines(dir / "trace.jsonl");
    ASSERT_FALSE(expected.empty()) << "no fixture lines in " << (dir / "trace.jsonl");
    const size_t common = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < common; ++i) {
        // The first differing line is the one that explains the rest.
        ASSERT_EQ(actual[i], expected[i])
            << "first difference at line " << (i + 1) << " of " << (dir / "trace.jsonl");
    }
    EXPECT_EQ(actual.size(), expected.size())
        << "the traces agree on their first " << common << " lines but differ in length";
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenTrace,
                         ::testing::Values("fresh_autoplay_seed3", "fresh_autoplay_seed11",
                                           "tutorial_into_run", "crafted_cascade_elimination",
                                           "resume_saved_board", "lost_run_lose_screen"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
