/*
 * Exercises a store of integer settings against a real settings.json in a temporary folder. The
 * fixture points the persistent data path at that folder and resets the store around each test,
 * because both are static state shared by the whole process. Values live in memory until Save
 * writes them, so the tests reset the store in mid-test to drop that memory and make the next
 * lookup read the file again. From there they cover saving, deleting, files that can't be used and
 * a save that fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/log/log.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/storage/settings_store.hpp"
#include "unit/platform/temp_folder.hpp"

namespace {

using rt::SettingsStore;
using tilerise_test::TempFolder;

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt::PersistentData::SetPath(temp.path());
        // Comes after SetPath so that nothing loaded from an earlier folder answers for this one.
        SettingsStore::Reset();
    }
    void TearDown() override {
        SettingsStore::Reset();
        rt::PersistentData::ResetPath();
    }
    // What a fresh start of the game would see.
    void Restart() { SettingsStore::Reset(); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store reads it. Binary mode keeps the bytes exact for the later comparison with the .bad
    // copy.
    void WriteFile(const std::string& text) {
        std::ofstream(temp / "settings.json", std::ios::binary) << text;
    }

    TempFolder temp;
};

TEST_F(SettingsStoreTest, SavedValuesSurviveARestartUnsavedOnesDoNot) {
    EXPECT_FALSE(SettingsStore::HasKey("ADSPersonalizationDone"));
    EXPECT_EQ(SettingsStore::GetInt("ADSPersonalizationDone"), 0);
    EXPECT_EQ(SettingsStore::GetInt("ADSPersonalizationDone", 7), 7);

    SettingsStore::SetInt("ADSPersonalization", 1);
    SettingsStore::SetInt("ADSPersonalizationDone", 1);
    // The smallest 32-bit int, written as a subtraction because 2147483648 alone does not fit an
    // int.
    SettingsStore::SetInt("negative", -2147483647 - 1);
    SettingsStore::SetInt("ADSPersonalization", 0);  // overwrite
    EXPECT_EQ(SettingsStore::FilePath(), temp / "settings.json");
    EXPECT_FALSE(std::filesystem::exists(temp / "settings.json"));  // only Save writes
    ASSERT_TRUE(SettingsStore::Save());

    SettingsStore::SetInt("unsaved", 5);
    Restart();
    // The default of 9 tells a stored 0 from a missing key.
    EXPECT_EQ(SettingsStore::GetInt("ADSPersonalization", 9), 0);
    EXPECT_EQ(SettingsStore::GetInt("ADSPersonalizationDone"), 1);
    EXPECT_EQ(SettingsStore::GetInt("negative"), -2147483647 - 1);
    EXPECT_FALSE(SettingsStore::HasKey("unsaved"));

    // The file is plain JSON anyone can read.
    auto doc = nlohmann::ordered_json::parse(*rt::Files::ReadAllText(temp / "settings.json"));
    // ordered_json compares members in sequence, so this checks the order of the keys as well as
    // their values.
    EXPECT_EQ(doc, (nlohmann::ordered_json{{"ADSPersonalization", 0},
                                           {"ADSPersonalizationDone", 1},
                                           {"negative", -2147483648LL}}));
}

TEST_F(SettingsStoreTest, DeletionsTakeEffectOnSave) {
    SettingsStore::SetInt("a", 1);
    SettingsStore::SetInt("b", 2);
    SettingsStore::SetInt("c", 3);
    ASSERT_TRUE(SettingsStore::Save());

    SettingsStore::DeleteKey("b");
    SettingsStore::DeleteKey("never-there");
    EXPECT_FALSE(SettingsStore::HasKey("b"));
    Restart();
    EXPECT_TRUE(SettingsStore::HasKey("b"));  // not saved yet

    // The restart read b back from the file, so it has to be deleted again before this save.
    SettingsStore::DeleteKey("b");
    ASSERT_TRUE(SettingsStore::Save());
    Restart();
    EXPECT_TRUE(SettingsStore::HasKey("a"));
    EXPECT_FALSE(SettingsStore::HasKey("b"));

    SettingsStore::DeleteAll();
    ASSERT_TRUE(SettingsStore::Save());
    Restart();
    EXPECT_FALSE(SettingsStore::HasKey("a"));
    EXPECT_FALSE(SettingsStore::HasKey("c"));
}

TEST_F(SettingsStoreTest, UnusableFileIsKeptAsideWithOneWarning) {
    // One unusable value condemns the whole file. The last two numbers each lie one step outside
    // the int range of -2147483648 to 2147483647.
    const std::string bad[] = {
        "",                      // empty
        "{\"a\": 1",             // cut short
        "[1, 2]",                // not an object
        "{\"a\": \"1\"}",        // text value
        "{\"a\": 1.5}",          // fraction
        "{\"a\": true}",         // bool
        "{\"a\": 2147483648}",   // beyond 32 bits
        "{\"a\": -2147483649}",  // beyond 32 bits
    };
    for (const auto& text : bad) {
        // Clears the previous round's copy, so the one compared below must come from this round.
        std::filesystem::remove(temp / "settings.json.bad");
        WriteFile(text);
        Restart();
        // Capturing starts after the reset and still sees the warning, since the file is read at
        // the first lookup. Two lookups with one line logged show that the second does not warn
        // again.
        rt::LogCapture log;
        EXPECT_FALSE(SettingsStore::HasKey("a")) << text;
        EXPECT_EQ(SettingsStore::GetInt("a", -1), -1) << text;
        ASSERT_EQ(log.Lines().size(), 1u) << text;
        EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find("settings.json.bad"), std::string::npos)
            << log.Lines()[0].text;

        // The bad file survives the next save untouched.
        SettingsStore::SetInt("b", 2);
        ASSERT_TRUE(SettingsStore::Save());
        EXPECT_EQ(rt::Files::ReadAllText(temp / "settings.json.bad"), text);
        Restart();
        EXPECT_EQ(SettingsStore::GetInt("b"), 2) << text;
    }
}

TEST_F(SettingsStoreTest, FailedSaveReportsAndKeepsValuesInMemory) {
    SettingsStore::SetInt("a", 1);
    // The store settled on its file; make that path unwritable (a folder).
    std::filesystem::create_directories(temp / "settings.json" / "x");
    rt::LogCapture log;
    EXPECT_FALSE(SettingsStore::Save());
    EXPECT_TRUE(log.Contains("Settings not saved"));
    EXPECT_EQ(SettingsStore::GetInt("a"), 1);
}

}  // namespace
