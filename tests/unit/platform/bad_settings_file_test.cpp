// Settings files damaged on disk: the store starts empty, the file is kept as
// "settings.json.bad" with one warning and survives the next save. Never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/log/log.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/storage/settings_store.hpp"
#include "unit/platform/bad_text.hpp"
#include "unit/platform/temp_folder.hpp"

namespace {

using rt::SettingsStore;

struct DamagedSettings {
    const char* name;
    std::function<std::string()> bytes;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const DamagedSettings& c, std::ostream* os) {
    *os << c.name;
}

const DamagedSettings kDamaged[] = {
    {"CutShort", [] { return std::string(R"({"ADSPersonalizationDone": 1, "ADSPers)"); }},
    {"TwoToThe64", [] { return std::string(R"({"ADSPersonalization": 18446744073709551616})"); }},
    {"BelowInt64", [] { return std::string(R"({"ADSPersonalization": -9223372036854775809})"); }},
    {"ExponentBeyondDouble", [] { return std::string(R"({"ADSPersonalization": 1e999})"); }},
    {"DeepValue",
     [] { return R"({"ADSPersonalization": )" + bad_text::NestedArrays(100000) + "}"; }},
    {"DeepNeverClosed", [] { return bad_text::NestedArrays(bad_text::kFiftyMegabytes, false); }},
    {"NulAfter", [] { return std::string("{\"ADSPersonalization\": 1}\0\0\0\0", 29); }},
    {"Utf16Bom", [] { return std::string("\xFF\xFE{}"); }},
    {"GarbageFiftyMegabytes", [] { return bad_text::Garbage(bad_text::kFiftyMegabytes, 7); }},
    // Good JSON, padded past the cap with whitespace a parser would skip.
    {"ValidPastTheCap",
     [] {
         return R"({"ADSPersonalization": 1})" +
                std::string(static_cast<size_t>(rt::Files::kRecordCap), ' ');
     }},
};

class DamagedSettingsFile : public ::testing::TestWithParam<DamagedSettings> {
  protected:
    void SetUp() override {
        rt::PersistentData::SetPath(temp.path());
        SettingsStore::Reset();
    }
    void TearDown() override {
        SettingsStore::Reset();
        rt::PersistentData::ResetPath();
    }
    tilerise_test::TempFolder temp;
};

TEST_P(DamagedSettingsFile, StartsEmptyAndKeepsTheFileAsideWithOneWarning) {
    const std::string bytes = GetParam().bytes();
    std::ofstream(temp / "settings.json", std::ios::binary) << bytes;
    rt::LogCapture log;
    EXPECT_FALSE(SettingsStore::HasKey("ADSPersonalization"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("settings.json.bad"), std::string::npos);

    SettingsStore::SetInt("ADSPersonalizationDone", 1);
    ASSERT_TRUE(SettingsStore::Save());
    EXPECT_TRUE(rt::Files::ReadAllText(temp / "settings.json.bad") == bytes);
    SettingsStore::Reset();
    EXPECT_EQ(SettingsStore::GetInt("ADSPersonalizationDone"), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedSettingsFile, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<DamagedSettings>& p) {
                             return p.param.name;
                         });

// Past the cap the file is not read at all: the warning gives its size as the
// reason, not a parse error. Just under the cap it is read as usual.
TEST_F(DamagedSettingsFile, AFilePastTheCapIsKeptAsideUnread) {
    const std::string good = R"({"ADSPersonalization": 1})";
    const size_t room = static_cast<size_t>(rt::Files::kRecordCap) - good.size();
    std::ofstream(temp / "settings.json", std::ios::binary) << good << std::string(room, ' ');
    rt::LogCapture log;
    EXPECT_EQ(SettingsStore::GetInt("ADSPersonalization"), 1);
    EXPECT_TRUE(log.Lines().empty());

    SettingsStore::Reset();
    std::ofstream(temp / "settings.json", std::ios::binary) << good << std::string(room + 1, ' ');
    EXPECT_FALSE(SettingsStore::HasKey("ADSPersonalization"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("larger than"), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(std::filesystem::file_size(temp / "settings.json.bad"), rt::Files::kRecordCap + 1);
    EXPECT_FALSE(SettingsStore::ReadProblem().has_value());
}

TEST_F(DamagedSettingsFile, AUtf8ByteOrderMarkIsReadPast) {
    std::ofstream(temp / "settings.json", std::ios::binary)
        << bad_text::kBom + R"({"ADSPersonalization": 1})";
    rt::LogCapture log;
    EXPECT_EQ(SettingsStore::GetInt("ADSPersonalization"), 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DamagedSettingsFile, TwoDamagedStartsKeepBothFilesAside) {
    std::ofstream(temp / "settings.json", std::ios::binary) << "{first";
    EXPECT_FALSE(SettingsStore::HasKey("ADSPersonalization"));
    SettingsStore::Reset();
    std::ofstream(temp / "settings.json", std::ios::binary) << "{second";
    rt::LogCapture log;
    EXPECT_FALSE(SettingsStore::HasKey("ADSPersonalization"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("settings.json.bad.1"), std::string::npos);
    EXPECT_TRUE(rt::Files::ReadAllText(temp / "settings.json.bad") == "{first");
    EXPECT_TRUE(rt::Files::ReadAllText(temp / "settings.json.bad.1") == "{second");
}

TEST_F(DamagedSettingsFile, WhenTheFileCannotBeMovedAsideSaveLeavesItAlone) {
    for (const char* name : {"settings.json.bad", "settings.json.bad.1", "settings.json.bad.2",
                             "settings.json.bad.3", "settings.json.bad.4"})
        std::filesystem::create_directory(temp / name);
    std::ofstream(temp / "settings.json", std::ios::binary) << "{damaged";
    rt::LogCapture log;
    SettingsStore::SetInt("ADSPersonalizationDone", 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(SettingsStore::Save());
    EXPECT_TRUE(rt::Files::ReadAllText(temp / "settings.json") == "{damaged");
}

TEST_F(DamagedSettingsFile, AFileWhoseBytesCannotBeHadIsAReadProblemAndIsLeftAlone) {
    ASSERT_EQ(::mkfifo((temp / "settings.json").c_str(), 0600), 0);
    const auto problem = SettingsStore::ReadProblem();
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("settings.json"), std::string::npos) << *problem;
    rt::LogCapture log;
    SettingsStore::SetInt("ADSPersonalizationDone", 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(SettingsStore::Save());
    EXPECT_EQ(std::filesystem::symlink_status(temp / "settings.json").type(),
              std::filesystem::file_type::fifo);
    EXPECT_FALSE(std::filesystem::exists(temp / "settings.json.bad"));
}

}  // namespace
