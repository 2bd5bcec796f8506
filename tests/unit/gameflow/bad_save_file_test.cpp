// Save files damaged on disk: the game starts on a fresh record, keeps the old
// file beside it as "qzpp.bak" and says so once; or, where the record is whole
// and only some values are unusable, it reads the rest. Never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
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

// A damaged save told apart from the others by its number.
std::string Damaged(int n) {
    return B64("{\"tutorialDone\": true, \"Level\": ").substr(0, 30) + "#" + std::to_string(n);
}

TEST(SaveBackups, EachUnreadableStartKeepsItsOwnBackupAndTheNewestFiveStay) {
    gameflow_test::SaveFolder save;
    for (int start = 0; start < 7; ++start) {
        std::ofstream(save.SaveFile(), std::ios::binary) << Damaged(start);
        rt::LogCapture log;
        PlayerProgressHelper::ResetSaveFilePathForTests();
        PlayerProgressHelper::ReadPlayerProgress();
        ASSERT_EQ(log.Lines().size(), 1u) << "start " << start;
        if (start == 1) {
            // The second start beside the first, not over it.
            EXPECT_TRUE(rt::Files::ReadAllText(save.folder / "qzpp.bak") == Damaged(0));
            EXPECT_TRUE(rt::Files::ReadAllText(save.folder / "qzpp.bak.1") == Damaged(1));
        }
    }
    std::set<std::string> kept;
    for (const char* name : {"qzpp.bak", "qzpp.bak.1", "qzpp.bak.2", "qzpp.bak.3", "qzpp.bak.4"})
        kept.insert(rt::Files::ReadAllText(save.folder / name).value_or("missing"));
    EXPECT_EQ(kept,
              (std::set<std::string>{Damaged(2), Damaged(3), Damaged(4), Damaged(5), Damaged(6)}));
    EXPECT_FALSE(std::filesystem::exists(save.folder / "qzpp.bak.5"));
}

TEST(SaveBackups, WhenTheOldFileCannotBeKeptAsideNothingIsWrittenOverItThisSession) {
    gameflow_test::SaveFolder save;
    // Folders under every backup name: none can be taken or made room in.
    for (const char* name : {"qzpp.bak", "qzpp.bak.1", "qzpp.bak.2", "qzpp.bak.3", "qzpp.bak.4"})
        std::filesystem::create_directory(save.folder / name);
    const std::string bytes = Damaged(0);
    std::ofstream(save.SaveFile(), std::ios::binary) << bytes;

    rt::LogCapture log;
    PlayerProgress progress = PlayerProgressHelper::ReadPlayerProgress();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Warning);
    progress.tutorialDone = true;
    // The quit-moment save, and any other, leaves the only copy alone.
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(&progress));
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(&progress));
    EXPECT_TRUE(rt::Files::ReadAllText(save.SaveFile()) == bytes);
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Something that is there in the file's place but gives no bytes: the progress
// behind it is not lost to a fresh start.
struct UngettableSave {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::filesystem::file_type type;
};

const UngettableSave kUngettable[] = {
    {"Folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
     std::filesystem::file_type::directory},
    {"Fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     std::filesystem::file_type::fifo},
};

void PrintTo(const UngettableSave& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableBytes : public ::testing::TestWithParam<UngettableSave> {};

TEST_P(UnreadableBytes, IsAReadProblemAndIsNeitherMovedNorWrittenOver) {
    gameflow_test::SaveFolder save;
    GetParam().make(save.SaveFile());
    const auto problem = PlayerProgressHelper::ReadProblem();
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(save.SaveFile().string()), std::string::npos) << *problem;

    rt::LogCapture log;
    PlayerProgress progress = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(log.Lines().size(), 1u);
    progress.tutorialDone = true;
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(&progress));
    EXPECT_EQ(std::filesystem::symlink_status(save.SaveFile()).type(), GetParam().type);
    EXPECT_FALSE(std::filesystem::exists(save.folder / "qzpp.bak"));
}

INSTANTIATE_TEST_SUITE_P(Table, UnreadableBytes, ::testing::ValuesIn(kUngettable),
                         [](const ::testing::TestParamInfo<UngettableSave>& p) {
                             return p.param.name;
                         });

TEST(SaveReadProblem, NoneForAReadableMissingOrDamagedFile) {
    gameflow_test::SaveFolder save;
    EXPECT_FALSE(PlayerProgressHelper::ReadProblem().has_value());
    std::ofstream(save.SaveFile(), std::ios::binary) << Damaged(0);
    EXPECT_FALSE(PlayerProgressHelper::ReadProblem().has_value());
}

}  // namespace
