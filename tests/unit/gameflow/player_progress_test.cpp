/*
 * Checks how the player's progress is stored, from the bytes on disk up to the values read back.
 * Records go through PlayerProgressHelper into a private folder, and the tests then look at the
 * returned record, the decoded file, the log lines and whatever else is left in the folder. The
 * cases run from a first launch and a full round trip to unreadable files, single bad fields and
 * writes that fail. The last two tests leave the save folder aside and check the Base64 wrapper
 * and the record's own arithmetic.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameflow/player_progress.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "platform/log/log.hpp"
#include "platform/storage/base64.hpp"
#include "platform/storage/persistent_data.hpp"
#include "support/file_size_limit.hpp"
#include "unit/gameflow/gameflow_support.hpp"

namespace {

using nlohmann::ordered_json;
using tilerise::Encryptor;
using tilerise::GameData;
using tilerise::PlayerProgress;
using tilerise::PlayerProgressHelper;
using tilerise::TileData;

// The order counts as well as the names, because the list is compared as a whole with the keys
// found in the file. A new, moved or renamed key has to be changed here too.
const std::vector<std::string> kKeysInOrder = {
    "Level",           "TileNumberRecord", "globalLevelDoneCount",
    "tutorialDone",    "currency",         "score",
    "bestScore",       "dailyBestScore",   "dayOfYear",
    "gameData",        "musicOn",          "sfxOn",
    "hapticOn",        "appQuitTime",      "finishedTutorials",
    "isLevelSaved",    "FreeReshuffle",    "FreeAddMovesUsed",
    "LoseScreenOpen",  "RV_RichEvent",     "Interstitial_RichEvent",
    "LTV_RichEvent",   "RVCounter",        "RVMaxCount",
    "RVLastWatchTime", "rvEventCounter",   "language",
    "reducedMotion"};
// The keys appended after the settings since statistics are kept.
const std::vector<std::string> kKeysAppended = {"stats", "daily", "bestReplay", "dailyReplay",
                                                "currentReplay"};

// These are written as a pair of numbers, "key" and "hidden", whose exclusive or is the value. The
// remaining fields are written bare.
const std::vector<std::string> kObscuredKeys = {"Level",
                                                "TileNumberRecord",
                                                "score",
                                                "bestScore",
                                                "dailyBestScore",
                                                "dayOfYear",
                                                "FreeReshuffle",
                                                "FreeAddMovesUsed",
                                                "LoseScreenOpen",
                                                "RV_RichEvent",
                                                "Interstitial_RichEvent",
                                                "LTV_RichEvent",
                                                "RVCounter",
                                                "RVMaxCount",
                                                "RVLastWatchTime"};

void WriteRaw(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps the bytes exactly as given, which matters when a backup is later compared
    // with this text.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadRaw(const std::filesystem::path& path) {
    // The angle brackets are outside the Base64 alphabet, so an absent file cannot pass for a
    // valid save in the checks that follow.
    return rt::Files::ReadAllText(path).value_or("<missing>");
}

// What `base64 -d qzpp | jq` would see.
ordered_json DecodeFile(const std::filesystem::path& path) {
    const auto bytes = rt::Base64::Decode(ReadRaw(path));
    // Both failures end in a discarded value instead of an exception: this one for bad Base64, and
    // the parse below, told not to throw, for bad JSON. Callers therefore test is_object() before
    // they look inside.
    if (!bytes) return ordered_json::value_t::discarded;
    return ordered_json::parse(*bytes, nullptr, false);
}

// ordered_json keeps the order of the parsed text, so the result shows the order in the file, not
// an alphabetical one.
std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

int CountLines(const rt::LogCapture& log, rt::LogLevel level) {
    int n = 0;
    for (const auto& line : log.Lines())
        n += line.level == level ? 1 : 0;
    return n;
}

// Shared by the tests that expect a fresh record. Several initial values are not zero (dayOfYear
// -1, FreeReshuffle 1, RVMaxCount 5, the sound and haptic switches on), so a reader that merely
// zeroed its fields would fail here. The board is left to the callers, as it may be null or empty.
void ExpectInitialValues(const PlayerProgress& p) {
    EXPECT_EQ(p.Level, 0);
    EXPECT_EQ(p.TileNumberRecord, 0);
    EXPECT_EQ(p.globalLevelDoneCount, 0);
    EXPECT_FALSE(p.tutorialDone);
    EXPECT_EQ(p.currency, 0);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.bestScore, 0);
    EXPECT_EQ(p.dailyBestScore, 0);
    EXPECT_EQ(p.dayOfYear, -1);
    EXPECT_TRUE(p.musicOn);
    EXPECT_TRUE(p.sfxOn);
    EXPECT_TRUE(p.hapticOn);
    EXPECT_EQ(p.appQuitTime, 0.0);
    EXPECT_EQ(p.finishedTutorials, 0);
    EXPECT_FALSE(p.isLevelSaved);
    EXPECT_EQ(p.FreeReshuffle, 1);
    EXPECT_FALSE(p.FreeAddMovesUsed);
    EXPECT_FALSE(p.LoseScreenOpen);
    EXPECT_EQ(p.RV_RichEvent, 0);
    EXPECT_EQ(p.Interstitial_RichEvent, 0);
    EXPECT_EQ(p.LTV_RichEvent, 0.0f);
    EXPECT_EQ(p.RVCounter, 0);
    EXPECT_EQ(p.RVMaxCount, 5);
    EXPECT_EQ(p.RVLastWatchTime, 0.0);
    EXPECT_EQ(p.rvEventCounter, 0);
}

// GoogleTest builds a new fixture object for every test, so no test sees a file left by another.
class SaveFileTest : public ::testing::Test {
  protected:
    gameflow_test::SaveFolder save;
};

TEST_F(SaveFileTest, PathIsTheDataFolderPlusQzppFixedOnFirstUse) {
    EXPECT_EQ(PlayerProgressHelper::SaveFilePath(), save.SaveFile().string());
    gameflow_test::SaveFolder other;  // moves the data folder and forgets the path
    EXPECT_EQ(PlayerProgressHelper::SaveFilePath(), other.SaveFile().string());
    // Moving the data folder alone has no effect, since the path was already fixed by the call
    // above; only the reset forgets it.
    rt::PersistentData::SetPath(save.folder.path());
    EXPECT_EQ(PlayerProgressHelper::SaveFilePath(), other.SaveFile().string());
}

TEST_F(SaveFileTest, FirstLaunchWritesAFreshRecordAsBase64OfOrderedJson) {
    rt::LogCapture log;
    // Reading is not free of side effects: with no file present it makes a fresh record and also
    // saves it, which the rest of this test examines.
    const PlayerProgress progress = PlayerProgressHelper::ReadPlayerProgress();
    ExpectInitialValues(progress);
    // The new record has no board in memory, yet the file below holds an empty one. A later read
    // therefore gives a board object instead of null.
    EXPECT_EQ(progress.gameData, nullptr);
    EXPECT_TRUE(log.Lines().empty());

    const std::string text = ReadRaw(save.SaveFile());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos)
        << "nothing but the Base64 alphabet: no line breaks, no trailing newline";
    // Padded Base64 comes in groups of four characters.
    EXPECT_EQ(text.size() % 4, 0u);

    const ordered_json json = DecodeFile(save.SaveFile());
    ASSERT_TRUE(json.is_object());
    std::vector<std::string> keys = kKeysInOrder;
    // The newer keys must follow the older ones, so the expected list is the two joined in that
    // order.
    keys.insert(keys.end(), kKeysAppended.begin(), kKeysAppended.end());
    EXPECT_EQ(Keys(json), keys);  // appQuitDateTime is not stored
    for (const std::string& key : kObscuredKeys) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(json[key].is_object());
        EXPECT_EQ(Keys(json[key]), (std::vector<std::string>{"key", "hidden"}));
    }
    const auto unmask = [&](const char* key) {
        // Undoes the masking. For a value of -1 the two halves are bitwise opposites: a key of 5
        // would go with a hidden of -6, and 5 ^ -6 is -1.
        return json[key]["key"].get<int32_t>() ^ json[key]["hidden"].get<int32_t>();
    };
    EXPECT_EQ(unmask("FreeReshuffle"), 1);
    EXPECT_EQ(unmask("dayOfYear"), -1);
    EXPECT_EQ(unmask("RVMaxCount"), 5);
    EXPECT_EQ(json["gameData"], ordered_json::parse(R"({"TapsLeft":0,"Tiles":[]})"));
    EXPECT_EQ(json["musicOn"], true);
    EXPECT_EQ(json["sfxOn"], true);
    EXPECT_EQ(json["hapticOn"], true);
    EXPECT_TRUE(json["currency"].is_number_integer());
    EXPECT_TRUE(json["appQuitTime"].is_number());
}

TEST_F(SaveFileTest, EveryStoredFieldSurvivesASaveAndARead) {
    // The values differ from the initial ones checked by ExpectInitialValues, the switches
    // included, so a field lost on the way would read back as its initial value and be noticed.
    PlayerProgress p;
    p.Level = 7;
    p.TileNumberRecord = 14;
    p.globalLevelDoneCount = 9;
    p.tutorialDone = true;
    p.currency = 250;
    p.score = 1234;
    p.bestScore = 98765;
    p.dailyBestScore = 4321;
    p.dayOfYear = 200;
    p.gameData = std::make_shared<GameData>();
    p.gameData->TapsLeft = 3;
    // Halves, quarters and eighths are exact in binary, here and in the times and LTV_RichEvent
    // below, so plain equality is enough after the trip through text.
    p.gameData->Tiles.push_back({{-0.5f, 1.5f, 0.0f}, 6});
    p.gameData->Tiles.push_back({{2.0f, -2.5f, 0.0f}, 11});
    p.musicOn = false;
    p.sfxOn = false;
    p.hapticOn = false;
    // Minutes since the start of year 1: 738886 days of 1440 minutes make 1063995840, and the .75
    // is 45 seconds.
    p.appQuitTime = 1063995840.75;  // 2024-01-02 00:00:45 local
    p.finishedTutorials = 2;
    p.isLevelSaved = true;
    p.FreeReshuffle = 0;
    p.FreeAddMovesUsed = true;
    p.LoseScreenOpen = true;
    p.RV_RichEvent = 3;
    p.Interstitial_RichEvent = 4;
    p.LTV_RichEvent = 0.125f;
    p.RVCounter = 6;
    p.RVMaxCount = 8;
    p.RVLastWatchTime = 1063995839.5;
    p.rvEventCounter = 10;
    p.language = "de";
    p.reducedMotion = true;
    p.bestReplay = "AQbest";
    p.dailyReplay = "AQdaily";
    p.currentReplay = "AQcurrent";
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(&p));

    PlayerProgress r = PlayerProgressHelper::ReadPlayerProgress();
    // appQuitDateTime is not in the file; this call works it out from appQuitTime, so it has to
    // come before the date is checked.
    r.FillData();
    EXPECT_EQ(r.Level, 7);
    EXPECT_EQ(r.TileNumberRecord, 14);
    EXPECT_EQ(r.globalLevelDoneCount, 9);
    EXPECT_TRUE(r.tutorialDone);
    EXPECT_EQ(r.currency, 250);
    EXPECT_EQ(r.score, 1234);
    EXPECT_EQ(r.bestScore, 98765);
    EXPECT_EQ(r.dailyBestScore, 4321);
    EXPECT_EQ(r.dayOfYear, 200);
    ASSERT_NE(r.gameData, nullptr);
    EXPECT_EQ(r.gameData->TapsLeft, 3);
    ASSERT_EQ(r.gameData->Tiles.size(), 2u);
    EXPECT_EQ(r.gameData->Tiles[0].Position, glm::vec3(-0.5f, 1.5f, 0.0f));
    EXPECT_EQ(r.gameData->Tiles[0].Number, 6);
    EXPECT_EQ(r.gameData->Tiles[1].Position, glm::vec3(2.0f, -2.5f, 0.0f));
    EXPECT_EQ(r.gameData->Tiles[1].Number, 11);
    EXPECT_FALSE(r.musicOn);
    EXPECT_FALSE(r.sfxOn);
    EXPECT_FALSE(r.hapticOn);
    EXPECT_EQ(r.appQuitTime, 1063995840.75);
    EXPECT_EQ(r.appQuitDateTime, (rt::DateTime{2024, 1, 2, 0, 0, 45}));
    EXPECT_EQ(r.finishedTutorials, 2);
    EXPECT_TRUE(r.isLevelSaved);
    EXPECT_EQ(r.FreeReshuffle, 0);
    EXPECT_TRUE(r.FreeAddMovesUsed);
    EXPECT_TRUE(r.LoseScreenOpen);
    EXPECT_EQ(r.RV_RichEvent, 3);
    EXPECT_EQ(r.Interstitial_RichEvent, 4);
    EXPECT_EQ(r.LTV_RichEvent, 0.125f);
    EXPECT_EQ(r.RVCounter, 6);
    EXPECT_EQ(r.RVMaxCount, 8);
    EXPECT_EQ(r.RVLastWatchTime, 1063995839.5);
    EXPECT_EQ(r.rvEventCounter, 10);
    EXPECT_EQ(r.language, "de");
    EXPECT_TRUE(r.reducedMotion);
    EXPECT_EQ(r.bestReplay, "AQbest");
    EXPECT_EQ(r.dailyReplay, "AQdaily");
    EXPECT_EQ(r.currentReplay, "AQcurrent");

    // No saved board is stored as an empty one and read back as such.
    p.gameData = nullptr;
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(&p));
    r = PlayerProgressHelper::ReadPlayerProgress();
    ASSERT_NE(r.gameData, nullptr);
    EXPECT_EQ(r.gameData->TapsLeft, 0);
    EXPECT_TRUE(r.gameData->Tiles.empty());
}

TEST_F(SaveFileTest, UnreadableFileIsKeptAsBakWithOneWarning) {
    struct Case {
        const char* what;
        std::string content;
    };
    // The cases fail at successive stages. The first two stop at Base64: the second encodes 11
    // bytes to 16 characters and keeps 10, which is not a whole number of groups. The third
    // decodes but ends after the colon. The last two are valid JSON with the wrong kind of root.
    const Case cases[] = {
        {"not Base64", "this is not base64!"},
        {"Base64 cut short", rt::Base64::Encode("{\"Level\":1}").substr(0, 10)},
        {"not JSON", rt::Base64::Encode("{\"Level\": ")},
        {"JSON but not an object", rt::Base64::Encode("[1, 2, 3]")},
        {"a bare number", rt::Base64::Encode("42")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the backup of the previous case, so the one found below must come from this
        // round. Removing a file that is not there is no error.
        std::filesystem::remove(save.folder / "qzpp.bak");
        WriteRaw(save.SaveFile(), c.content);
        rt::LogCapture log;
        const PlayerProgress progress = PlayerProgressHelper::ReadPlayerProgress();
        ExpectInitialValues(progress);
        // The backup holds the damaged text unchanged, so nothing the player had is lost when the
        // fresh record is written.
        EXPECT_EQ(ReadRaw(save.folder / "qzpp.bak"), c.content);
        // Captured from just before the read, so the single line covers the backup and the writing
        // of the fresh record together.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find("qzpp.bak"), std::string::npos) << log.Lines()[0].text;
        // The fresh record replaced it and reads back as one.
        EXPECT_TRUE(DecodeFile(save.SaveFile()).is_object());
    }
}

TEST_F(SaveFileTest, EmptyFileIsAFirstLaunchWithNothingToKeep) {
    WriteRaw(save.SaveFile(), "");
    rt::LogCapture log;
    ExpectInitialValues(PlayerProgressHelper::ReadPlayerProgress());
    EXPECT_TRUE(log.Lines().empty());
    // Unlike the damaged files above, an empty one holds nothing to rescue, so there is neither a
    // backup nor a warning.
    EXPECT_FALSE(std::filesystem::exists(save.folder / "qzpp.bak"));
    EXPECT_TRUE(DecodeFile(save.SaveFile()).is_object());
}

TEST_F(SaveFileTest, BadFieldsTakeTheirInitialValuesAndTheRestIsKept) {
    // The text parses as an object, so the fields are judged one at a time. Numbers just outside
    // 32 bits are included: -2147483649 is one below the lowest int. Of the seven tiles only the
    // first is good; the others have a text coordinate, no z, a text number, a number of 0, a
    // negative number, or are no object at all.
    const ordered_json json = ordered_json::parse(R"({
        "Level": "seven",
        "TileNumberRecord": {"key": 5, "hidden": 3},
        "globalLevelDoneCount": 3.5,
        "tutorialDone": "yes",
        "currency": 99999999999,
        "score": 1e30,
        "bestScore": 777,
        "dailyBestScore": {"key": 1},
        "dayOfYear": null,
        "gameData": {"TapsLeft": "three", "Tiles": [
            {"Position": {"x": 0.5, "y": -1.5, "z": 0}, "Number": {"key": 1, "hidden": 5}},
            {"Position": {"x": "left", "y": 0, "z": 0}, "Number": 4},
            {"Position": {"x": 1, "y": 0}, "Number": 4},
            {"Position": {"x": 1, "y": 1, "z": 0}, "Number": "four"},
            {"Position": {"x": 2, "y": 1, "z": 0}, "Number": 0},
            {"Position": {"x": 2, "y": 2, "z": 0}, "Number": -3},
            17
        ]},
        "musicOn": 0,
        "sfxOn": false,
        "appQuitTime": "yesterday",
        "isLevelSaved": true,
        "FreeAddMovesUsed": {"key": 0, "hidden": 2},
        "LoseScreenOpen": true,
        "LTV_RichEvent": 2.5,
        "RVMaxCount": -2147483649,
        "someFutureField": {"anything": [1, 2]}
    })");
    WriteRaw(save.SaveFile(), rt::Base64::Encode(json.dump()));
    rt::LogCapture log;
    const PlayerProgress p = PlayerProgressHelper::ReadPlayerProgress();
    // Bad fields do not make the file unreadable: they are replaced silently, without the warning
    // and backup that an undecodable file gets.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(save.folder / "qzpp.bak"));

    // Wrong types and out-of-range numbers: initial values.
    EXPECT_EQ(p.Level, 0);
    // 3.5 is not rounded or cut to 3; a fraction in a whole-number field counts as a wrong type.
    EXPECT_EQ(p.globalLevelDoneCount, 0);
    EXPECT_FALSE(p.tutorialDone);
    EXPECT_EQ(p.currency, 0);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.dailyBestScore, 0);
    EXPECT_EQ(p.dayOfYear, -1);
    // The file has the number 0 here. Taken as a truth value it would be false, so true shows that
    // it was refused.
    EXPECT_TRUE(p.musicOn);
    EXPECT_EQ(p.appQuitTime, 0.0);
    EXPECT_FALSE(p.FreeAddMovesUsed);  // unmasks to 2, not a bool
    EXPECT_EQ(p.RVMaxCount, 5);
    // Missing keys: initial values.
    EXPECT_TRUE(p.hapticOn);
    EXPECT_EQ(p.FreeReshuffle, 1);
    EXPECT_EQ(p.rvEventCounter, 0);
    // Good values, masked or bare, are kept.
    EXPECT_EQ(p.TileNumberRecord, 5 ^ 3);
    // Normally written masked, but given bare here. The reader takes either form.
    EXPECT_EQ(p.bestScore, 777);
    EXPECT_FALSE(p.sfxOn);
    EXPECT_TRUE(p.isLevelSaved);
    EXPECT_TRUE(p.LoseScreenOpen);
    EXPECT_EQ(p.LTV_RichEvent, 2.5f);
    // Only the tile that reads whole is restored.
    ASSERT_NE(p.gameData, nullptr);
    // The bad count falls back to 0 without taking the tiles next to it along.
    EXPECT_EQ(p.gameData->TapsLeft, 0);
    ASSERT_EQ(p.gameData->Tiles.size(), 1u);
    EXPECT_EQ(p.gameData->Tiles[0].Position, glm::vec3(0.5f, -1.5f, 0.0f));
    // The masked pair 1 and 5 gives 4.
    EXPECT_EQ(p.gameData->Tiles[0].Number, 1 ^ 5);
}

TEST_F(SaveFileTest, SaveInTheWayOfAFolderFailsWithOneErrorAndTouchesNothing) {
    // A folder under the save file's own name cannot be replaced by a file. The entry put inside
    // keeps it from being empty and later shows that it was left alone.
    std::filesystem::create_directories(save.SaveFile());
    WriteRaw(save.SaveFile() / "keep", "old");
    rt::LogCapture log;
    PlayerProgress p;
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(&p));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Error);
    EXPECT_EQ(ReadRaw(save.SaveFile() / "keep"), "old");
    EXPECT_EQ(save.folder.Entries(), (std::vector<std::string>{"qzpp"}));  // no temporary left

    // Reading does not mistake the folder for a damaged save.
    log.Clear();
    // The read still returns a usable record, even though that record cannot be stored.
    ExpectInitialValues(PlayerProgressHelper::ReadPlayerProgress());
    EXPECT_EQ(CountLines(log, rt::LogLevel::Error), 1);  // the fresh record's write
    EXPECT_EQ(CountLines(log, rt::LogLevel::Warning), 0);
}

TEST_F(SaveFileTest, FailedWriteLeavesThePreviousFileWhole) {
    PlayerProgress old;
    old.score = 55;
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(&old));
    // Kept as raw text so that the comparison after the failed save is byte for byte, not just by
    // value.
    const std::string before = ReadRaw(save.SaveFile());

    PlayerProgress big;
    big.score = 66;
    big.gameData = std::make_shared<GameData>();
    // 200 tiles are well past the limit below: 4096 Base64 characters carry 3072 bytes, about 15
    // per tile, and a tile's field names alone take more.
    for (int i = 0; i < 200; ++i)
        big.gameData->Tiles.push_back({{1.0f * i, 0.0f, 0.0f}, i});

    // A file-size limit below the new record makes the write itself fail.
    rt::LogCapture log;
    bool ok = false;
    {
        // The limit holds only inside this block, and the result is kept in ok, so the checks and
        // file reads afterwards run without it.
        tilerise_support::FileSizeLimit limit(4096);
        // Without a working limit the save would succeed and the test would prove nothing about
        // failed writes.
        ASSERT_TRUE(limit.active());
        ok = PlayerProgressHelper::SavePlayerProgress(&big);
    }

    EXPECT_FALSE(ok);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Error);
    EXPECT_EQ(ReadRaw(save.SaveFile()), before);
    // The half-written data must be gone too, leaving the old save as the only entry.
    EXPECT_EQ(save.folder.Entries(), (std::vector<std::string>{"qzpp"}));
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().score, 55);
}

TEST(Encryptor, Base64OfUtf8AndEmptyOnFailure) {
    EXPECT_EQ(Encryptor::EncryptBase64(""), "");
    // The accented letter is two bytes in UTF-8, so the text is four bytes: one full group of
    // three and one byte left over, hence the two padding signs.
    EXPECT_EQ(Encryptor::EncryptBase64("h\xC3\xA9!"), "aMOpIQ==");
    EXPECT_EQ(Encryptor::DecryptBase64("aMOpIQ=="), "h\xC3\xA9!");
    // One padding sign short makes seven characters, which is not a whole group. The result is an
    // empty string, not the part that could be decoded.
    EXPECT_EQ(Encryptor::DecryptBase64("aMOpIQ="), "");
    EXPECT_EQ(Encryptor::DecryptBase64("not*base64"), "");
    // A null record is refused with false; no save folder is set up for this test.
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(nullptr));
}

TEST(PlayerProgress, CoinsLevelsAndWatchTime) {
    PlayerProgress p;
    p.AddCoins(30);
    p.SpendCoins(12);
    EXPECT_EQ(p.currency, 18);
    p.SpendCoins(50);
    // 18 coins less 50 stops at 0 instead of going negative.
    EXPECT_EQ(p.currency, 0);

    p.Level = 4;
    // Level counts from 0 and the displayed number from 1, so a stored 4 shows as 5, and the next
    // as 6.
    EXPECT_EQ(p.GUILevel(), 5);
    EXPECT_EQ(p.NextGUILevel(), 6);

    gameflow_test::FixedClock clock({1, 1, 2, 0, 1, 30});  // a day, a minute and a half in
    p.RVWatched();
    EXPECT_EQ(p.RVCounter, 1);
    // Times are minutes since midnight on the first day of year 1. One day is 1440 and a minute
    // and a half is 1.5, so the clock above reads 1441.5.
    EXPECT_EQ(p.RVLastWatchTime, 24 * 60 + 1.5);

    p.appQuitTime = 24 * 60 + 1.5;
    p.FillData();
    // The same number turned back into a date has to give the clock's own time, so the two
    // conversions agree down to the second.
    EXPECT_EQ(p.appQuitDateTime, (rt::DateTime{1, 1, 2, 0, 1, 30}));
}

}  // namespace
