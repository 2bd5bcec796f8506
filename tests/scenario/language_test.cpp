/*
 * Runs the simulator as a child program with a script and checks which language its output is in.
 * One group of cases writes a save, spends the last tap so the lose screen opens, then compares
 * the texts in the interface dump with expected and forbidden strings. The final test passes bad
 * language codes and expects start-up to stop with an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
using scenario::DataDir;
using scenario::RunSim;

// A record past the tutorial, its board one tap from the lose screen (no tap on
// it can merge), and the language the player chose.
void WriteLastTapBoard(const DataDir& data, const std::string& language) {
    json record = json::object();
    record["tutorialDone"] = true;
    // Both scores reappear in the expected texts, such as "SCORE\n40\nBEST SCORE: 250"; the tap
    // merges nothing, so 40 stays 40.
    record["score"] = 40;
    record["bestScore"] = 250;
    record["isLevelSaved"] = true;
    record["language"] = language;
    json tiles = json::array();
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Neighbours differ by 1 across and 2 up, modulo 5, so they are never equal, and all
            // numbers are odd, so a raised tile is even and matches nothing. Cell 0,0 holds 1
            // beside 3 and below 5; tapping makes it 2.
            tiles.push_back({{"Position", {{"x", col - 2.0}, {"y", row - 2.5}, {"z", 0.0}}},
                             {"Number", 1 + ((col + 2 * row) % 5) * 2}});
        }
    }
    record["gameData"] = {{"TapsLeft", 1}, {"Tiles", tiles}};
    data.WriteSave(record);
}

std::vector<std::string> Texts(const json& ui) {
    std::vector<std::string> texts;
    for (const auto& e : ui["elements"]) {
        if (e.contains("text")) texts.push_back(e["text"]);
    }
    return texts;
}

// Compares whole strings, so a multi-line label must match in full, line breaks included.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

struct LoseCase {
    const char* name;
    const char* saved;  // the record's language
    const char* args;   // the driver's
    std::vector<std::string> shown;
    // Mostly the same labels in other languages, to catch a screen that is only partly translated.
    std::vector<std::string> absent;
};

class LoseScreenLanguage : public ::testing::TestWithParam<LoseCase> {};

// The lose screen read back through `dump ui`: its title, buttons and score
// lines are in the language the command line or the record asks for.
TEST_P(LoseScreenLanguage, ReadsInTheChosenLanguage) {
    const LoseCase& c = GetParam();
    DataDir data;
    WriteLastTapBoard(data, c.saved);
    auto run =
        RunSim("settle\ntapcell 0 0\nsettle\nwait 1\ndump ui\nquit\n", data.Arg() + " " + c.args);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<std::string> texts = Texts(run.Dump("ui"));
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : c.shown)
        EXPECT_TRUE(Has(texts, text)) << text << " in " << json(texts).dump();
    for (const std::string& text : c.absent)
        EXPECT_FALSE(Has(texts, text)) << text << " in " << json(texts).dump();
}

// The command line wins over the record, and a record with an empty or unknown language falls back
// to English without failing the run.
INSTANTIATE_TEST_SUITE_P(
    Driver, LoseScreenLanguage,
    ::testing::Values(
        LoseCase{"English",
                 "",
                 "",
                 {"OUT OF TAPS", "NEW GAME", "SCORE\n40\nBEST SCORE: 250", "TAPS LEFT"},
                 {}},
        LoseCase{
            "GermanByTheCommandLine",
            "",
            "--lang de",
            {"KEINE ZÜGE MEHR", "NEUES SPIEL", "PUNKTE\n40\nBESTWERT: 250", "ZÜGE ÜBRIG", "HEUTE"},
            {"OUT OF TAPS", "NEW GAME", "TAPS LEFT"}},
        LoseCase{"SpanishByTheRecord",
                 "es",
                 "",
                 {"SIN TOQUES", "NUEVA PARTIDA", "PUNTOS\n40\nRÉCORD: 250", "HOY"},
                 {"OUT OF TAPS", "NEW GAME"}},
        LoseCase{"CommandLineOverTheRecord",
                 "es",
                 "--lang de",
                 {"KEINE ZÜGE MEHR", "NEUES SPIEL"},
                 {"SIN TOQUES", "OUT OF TAPS"}},
        LoseCase{"UnknownRecordLanguageReadsEnglish", "fr", "", {"OUT OF TAPS", "NEW GAME"}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

// Unlike an unknown language in the record, a bad code on the command line ends the run.
TEST(LanguageOption, AnUnknownCodeIsOneErrorLineAndExitTwo) {
    for (const char* code : {"xx", "DE-at", "../en", "english"}) {
        SCOPED_TRACE(code);
        auto run = RunSim("frames 1\n", std::string("--lang ") + code);
        EXPECT_EQ(run.exitCode, 2) << run.stderrText;
        std::vector<std::string> errors;
        for (const auto& line : run.With("log")) {
            if (line["level"] == "error") errors.push_back(line["log"]);
        }
        // Must stop the test here on failure, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        const std::string& error = errors[0];
        EXPECT_NE(error.find("--lang"), std::string::npos) << error;
        EXPECT_NE(error.find("de, en, es"), std::string::npos) << error;
        EXPECT_TRUE(run.With("scene").empty()) << "no scene is built";
    }
}

}  // namespace
