// The statistics in the save file: one "stats" key after the settings, read as
// leniently as the rest of the record, and compatible both ways with the
// record as it was before statistics were kept.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameflow/player_progress.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "model/run_statistics.hpp"
#include "platform/storage/base64.hpp"
#include "unit/gameflow/gameflow_support.hpp"

namespace {

using nlohmann::ordered_json;
using tilerise::GameData;
using tilerise::PlayerProgress;
using tilerise::PlayerProgressHelper;
using tilerise::model::RunStatistics;
using tilerise::model::RunSummary;

// The record as the game wrote it before it kept statistics (a lost run's
// save, its obscured fields as bare numbers).
ordered_json RecordBeforeStatistics() {
    std::ifstream in(std::string(TILERISE_TEST_DATA_DIR) + "/saves/record_before_statistics.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return ordered_json::parse(text, nullptr, false);
}

// A record's JSON with every obscured field as its plain bits (and a flag as 0
// or 1, as an obscured flag's bits are), so two writes of the same values
// compare equal whatever masks they drew.
ordered_json Plain(const ordered_json& json) {
    if (json.is_boolean()) return json.get<bool>() ? 1 : 0;
    if (json.is_object()) {
        if (json.size() == 2 && json.contains("key") && json.contains("hidden"))
            return json["key"].get<int64_t>() ^ json["hidden"].get<int64_t>();
        ordered_json out = ordered_json::object();
        for (const auto& item : json.items())
            out[item.key()] = Plain(item.value());
        return out;
    }
    if (json.is_array()) {
        ordered_json out = ordered_json::array();
        for (const auto& item : json)
            out.push_back(Plain(item));
        return out;
    }
    return json;
}

// Every key the record gained after the settings, in their order.
const std::vector<std::string> kKeysAdded = {"stats", "daily", "bestReplay", "dailyReplay",
                                             "currentReplay"};

ordered_json Without(ordered_json json, const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        json.erase(key);
    return json;
}

TEST(StatisticsRecord, AnOldSaveLoadsWithEmptyStatisticsAndEverythingElseAsBefore) {
    const ordered_json old = RecordBeforeStatistics();
    ASSERT_TRUE(old.is_object());
    ASSERT_FALSE(old.contains("stats"));
    gameflow_test::SaveFolder save;
    std::ofstream(save.SaveFile()) << rt::Base64::Encode(old.dump());

    const PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(read.stats, RunStatistics{});
    EXPECT_EQ(read.score, 60);
    EXPECT_TRUE(read.LoseScreenOpen);
    ASSERT_NE(read.gameData, nullptr);
    EXPECT_EQ(read.gameData->Tiles.size(), old["gameData"]["Tiles"].size());
    // Written again, every old key keeps its place and its value; the
    // statistics come after them.
    const ordered_json written = Plain(read.ToJson());
    EXPECT_EQ(Without(written, kKeysAdded), Plain(old)) << written.dump();
    auto settings = written.find("reducedMotion");
    ASSERT_NE(settings, written.end());
    ASSERT_NE(++settings, written.end());
    EXPECT_EQ(settings.key(), "stats");
}

PlayerProgress RecordWithStatistics() {
    PlayerProgress p;
    p.Level = 3;
    p.TileNumberRecord = 12;
    p.tutorialDone = true;
    p.score = 420;
    p.bestScore = 9000;
    p.dailyBestScore = 800;
    p.gameData = std::make_shared<GameData>();
    p.gameData->TapsLeft = 2;
    p.gameData->Tiles.push_back({{-1.0f, 0.5f, 0.0f}, 7});
    p.isLevelSaved = true;
    p.musicOn = false;
    p.language = "es";
    p.reducedMotion = true;
    p.stats.totalMerges = 123456789012LL;
    p.stats.bestChain = 9;
    p.stats.secondsPlayed = 3725.5;
    for (int i = 0; i < 50; ++i)
        tilerise::model::AddFinishedRun(p.stats, {100 * i, 3 + i % 9, 60 + i});
    return p;
}

TEST(StatisticsRecord, StatisticsSurviveASaveAndARead) {
    gameflow_test::SaveFolder save;
    PlayerProgress p = RecordWithStatistics();
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(&p));
    const PlayerProgress r = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(r.stats, p.stats);
    EXPECT_EQ(r.stats.recent.size(), 50u);
    EXPECT_EQ(r.stats.recent.front(), (RunSummary{0, 3, 60}));
}

// A save written now, with the statistics and the keys that come after them,
// read by the reader as it was before them (which goes by key name and ignores
// keys it does not know) keeps the player's game: every old key is there with
// its value, in its place, and reading without the new keys gives the same
// record.
TEST(StatisticsRecord, ANewSaveKeepsEveryOldFieldForTheOlderReader) {
    const PlayerProgress p = RecordWithStatistics();
    ordered_json text = p.ToJson();
    text["daily"] = {{"day", 3}, {"started", true}};
    text["bestReplay"] = "AAEC";
    text["dailyReplay"] = "";
    text["currentReplay"] = "AQID";

    const std::vector<std::string>& added = kKeysAdded;
    const ordered_json oldKeys = Without(text, added);
    ASSERT_EQ(oldKeys.size(), 28u);
    // The old keys lead, in the old order.
    auto it = text.begin();
    for (const auto& item : oldKeys.items()) {
        ASSERT_EQ(it.key(), item.key());
        ++it;
    }
    const PlayerProgress withNew = PlayerProgress::FromJson(text);
    const PlayerProgress withoutNew = PlayerProgress::FromJson(oldKeys);
    EXPECT_EQ(Without(Plain(withNew.ToJson()), added), Without(Plain(withoutNew.ToJson()), added));
    EXPECT_EQ(Without(Plain(withNew.ToJson()), added), Plain(oldKeys));
    EXPECT_EQ(withNew.stats, p.stats);
    EXPECT_EQ(withoutNew.stats, RunStatistics{});
}

struct DamagedCase {
    const char* name;
    std::string stats;  // the "stats" value as the file holds it
    RunStatistics expected;
};

RunStatistics Stats(int runs, long long merges, int chain, double seconds,
                    std::vector<RunSummary> recent) {
    RunStatistics s;
    s.runsPlayed = runs;
    s.totalMerges = merges;
    s.bestChain = chain;
    s.secondsPlayed = seconds;
    s.recent = std::move(recent);
    return s;
}

std::string ManyRuns(int count) {
    std::string runs;
    for (int i = 0; i < count; ++i)
        runs += (i ? "," : "") + std::string("[") + std::to_string(i) + ",4,7]";
    return runs;
}

std::vector<RunSummary> LastOfMany(int count) {
    std::vector<RunSummary> runs;
    for (int i = count - 50; i < count; ++i)
        runs.push_back({i, 4, 7});
    return runs;
}

const std::vector<DamagedCase> kDamaged = {
    {"Whole",
     R"({"runsPlayed":3,"totalMerges":40,"bestChain":5,"secondsPlayed":61.5,"recent":[[10,4,2],[30,5,3]]})",
     Stats(3, 40, 5, 61.5, {{10, 4, 2}, {30, 5, 3}})},
    {"NotAnObject", R"([1,2,3])", Stats(0, 0, 0, 0.0, {})},
    {"DamagedEntryDropsOnlyItself",
     R"({"runsPlayed":9,"recent":[[10,4,2],"x",[1,2],[5,"6",7],null,[30,5,3],[1,2,3,4]]})",
     Stats(9, 0, 0, 0.0, {{10, 4, 2}, {30, 5, 3}})},
    {"NegativesClampToZero",
     R"({"runsPlayed":-4,"totalMerges":-1,"bestChain":-2,"secondsPlayed":-30,"recent":[[-5,-1,-9]]})",
     Stats(1, 0, 0, 0.0, {{0, 0, 0}})},
    {"WrongTypesKeepTheirInitialValue",
     R"({"runsPlayed":"many","totalMerges":true,"bestChain":[],"secondsPlayed":"1h","recent":{}})",
     Stats(0, 0, 0, 0.0, {})},
    {"MoreThanFiftyKeepsTheLast", ("{\"runsPlayed\":70,\"recent\":[" + ManyRuns(70) + "]}"),
     Stats(70, 0, 0, 0.0, LastOfMany(70))},
    {"FewerRunsCountedThanKept", R"({"runsPlayed":1,"recent":[[1,3,0],[2,3,0]]})",
     Stats(2, 0, 0, 0.0, {{1, 3, 0}, {2, 3, 0}})},
    {"HugeNumbersStopAtTheirLimit", R"({"bestChain":99999999999,"recent":[[99999999999,3,0]]})",
     Stats(1, 0, 2147483647, 0.0, {{2147483647, 3, 0}})},
};

class DamagedStatistics : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedStatistics, ReadWhatCanBeReadAndKeepTheRestOfTheRecord) {
    const DamagedCase& c = GetParam();
    ordered_json record = RecordWithStatistics().ToJson();
    record["stats"] = ordered_json::parse(c.stats);
    const PlayerProgress read = PlayerProgress::FromJson(record);
    EXPECT_EQ(read.stats.runsPlayed, c.expected.runsPlayed);
    EXPECT_EQ(read.stats.totalMerges, c.expected.totalMerges);
    EXPECT_EQ(read.stats.bestChain, c.expected.bestChain);
    EXPECT_EQ(read.stats.secondsPlayed, c.expected.secondsPlayed);
    EXPECT_EQ(read.stats.recent, c.expected.recent);
    // The rest of the record is untouched by what the statistics hold.
    EXPECT_EQ(read.score, 420);
    EXPECT_EQ(read.language, "es");
    ASSERT_NE(read.gameData, nullptr);
    EXPECT_EQ(read.gameData->Tiles.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStatistics, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<DamagedCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
