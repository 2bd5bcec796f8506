// Save files damaged on disk: the game starts on a fresh record, keeps the old
// file beside it as "qzpp.bak" and says so once; or, where the record is whole
// and only some values are unusable, it reads the rest. Never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "gameflow/player_progress.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "platform/log/log.hpp"
#include "platform/storage/base64.hpp"
#include "platform/storage/persistent_data.hpp"
#include "unit/gameflow/gameflow_support.hpp"
#include "unit/platform/bad_text.hpp"

namespace {

using tilerise::PlayerProgress;
using tilerise::PlayerProgressHelper;

std::string B64(const std::string& text) {
    return rt::Base64::Encode(text);
}

// A record as the game writes it, with a finished tutorial to tell it from a
// fresh one.
std::string SavedRecordJson() {
    PlayerProgress p;
    p.tutorialDone = true;
    p.Level = 3;
    return p.ToJson().dump();
}

struct DamagedSave {
    const char* name;
    std::function<std::string()> bytes;  // the whole of "qzpp"
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const DamagedSave& c, std::ostream* os) {
    *os << c.name;
}

const DamagedSave kUnreadable[] = {
    {"Base64CutAtAnOddLength", [] { return B64(SavedRecordJson()).substr(0, 101); }},
    {"Base64CutWhole", [] { return B64(SavedRecordJson().substr(0, 120)); }},
    {"JsonString", [] { return B64("\"tutorialDone\""); }},
    {"JsonNull", [] { return B64("null"); }},
    {"JsonTrue", [] { return B64("true"); }},
    {"ExponentBeyondDouble", [] { return B64(R"({"tutorialDone": true, "appQuitTime": 1e999})"); }},
    {"DeepWholeRecord", [] { return B64(bad_text::NestedArrays(100000)); }},
    {"DeepField",
     [] {
         return B64(R"({"tutorialDone": true, "gameData": )" + bad_text::NestedArrays(100000) +
                    "}");
     }},
    // Base64 of four million '[': refused at the limit instead of being built
    // (hundreds of megabytes) first.
    {"DeepMillions", [] { return B64(bad_text::NestedArrays(4u << 20, false)); }},
    {"NulBytesOnly", [] { return std::string(4096, '\0'); }},
    {"NulInBase64", [] { return B64(SavedRecordJson()).insert(40, 1, '\0'); }},
    {"NulAfterTheRecord", [] { return B64(SavedRecordJson() + std::string(1, '\0') + "x"); }},
    {"BomBeforeBase64", [] { return bad_text::kBom + B64(SavedRecordJson()); }},
    {"GarbageFiftyMegabytes", [] { return bad_text::Garbage(bad_text::kFiftyMegabytes); }},
    {"PlainJsonNotBase64", [] { return SavedRecordJson(); }},
};

class UnreadableSave : public ::testing::TestWithParam<DamagedSave> {
  protected:
    gameflow_test::SaveFolder save;
};

TEST_P(UnreadableSave, StartsFreshKeepingTheOldFileWithOneWarning) {
    const std::string bytes = GetParam().bytes();
    std::ofstream(save.SaveFile(), std::ios::binary) << bytes;

    rt::LogCapture log;
    PlayerProgress progress = PlayerProgressHelper::ReadPlayerProgress();
    progress.FillData();
    EXPECT_FALSE(progress.tutorialDone);
    EXPECT_EQ(progress.Level, 0);
    EXPECT_EQ(progress.dayOfYear, -1);
    EXPECT_EQ(progress.FreeReshuffle, 1);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("qzpp.bak"), std::string::npos);
    EXPECT_LT(log.Lines()[0].text.size(), 400u);
    // Byte for byte, however big.
    EXPECT_TRUE(rt::Files::ReadAllText(save.folder / "qzpp.bak") == bytes);
    // The fresh record is in place and reads back as the same record.
    const auto fresh = rt::Base64::Decode(rt::Files::ReadAllText(save.SaveFile()).value_or(""));
    ASSERT_TRUE(fresh.has_value());
    const auto record = nlohmann::ordered_json::parse(*fresh, nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_FALSE(record["tutorialDone"].get<bool>());
    EXPECT_EQ(PlayerProgress::FromJson(record).FreeReshuffle, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, UnreadableSave, ::testing::ValuesIn(kUnreadable),
                         [](const ::testing::TestParamInfo<DamagedSave>& p) {
                             return p.param.name;
                         });

TEST(DamagedSaveRecord, HugeNumbersLeaveTheirFieldsInitialAndTheRestIsRead) {
    gameflow_test::SaveFolder save;
    const std::string json = R"({
        "Level": {"key": 18446744073709551615, "hidden": 0},
        "TileNumberRecord": 18446744073709551616,
        "globalLevelDoneCount": -9223372036854775809,
        "tutorialDone": true,
        "currency": 9223372036854775807,
        "bestScore": -9223372036854775808,
        "appQuitTime": 1.7e308,
        "finishedTutorials": 4
    })";
    // A byte-order mark inside the Base64 is read past, as the parser does.
    for (const std::string& text : {json, bad_text::kBom + json}) {
        std::ofstream(save.SaveFile(), std::ios::binary | std::ios::trunc) << B64(text);
        rt::LogCapture log;
        PlayerProgress p = PlayerProgressHelper::ReadPlayerProgress();
        p.FillData();
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(p.tutorialDone);
        EXPECT_EQ(p.finishedTutorials, 4);
        EXPECT_EQ(p.Level, 0);
        EXPECT_EQ(p.TileNumberRecord, 0);
        EXPECT_EQ(p.globalLevelDoneCount, 0);
        EXPECT_EQ(p.currency, 0);
        EXPECT_EQ(p.bestScore, 0);
        // Far outside the calendar: read as year one, not overflowed.
        EXPECT_EQ(p.appQuitDateTime.TotalMilliseconds(), 0);
        EXPECT_FALSE(std::filesystem::exists(save.folder / "qzpp.bak"));
    }
}

}  // namespace
