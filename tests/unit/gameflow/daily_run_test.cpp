/*
 * Checks how a daily run is shared and how it is stored. The share tests map colours to emoji
 * squares, then build a whole card from a day number, a score and a biggest tile and compare the
 * finished text. The date test turns calendar dates into day numbers and back. The JSON tests
 * write a record and read it again, then read wrong or absent values, which must leave the initial
 * ones in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "gameflow/daily_run.hpp"
#include "gameflow/player_progress.hpp"
#include "model/daily_board.hpp"

namespace {

using nlohmann::ordered_json;
using tilerise::DailyRecord;

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xF48C25 has the bytes 244, 140 and
// 37, giving about 0.957, 0.549 and 0.145.
glm::vec4 Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            1.0f};
}

// The shipped tile colours, numbers 1 to 14.
const std::vector<glm::vec4> kTileColours = {
    Hex(0xF48C25), Hex(0x0B0BCB), Hex(0xA8F0CC), Hex(0xB64620), Hex(0x171782),
    Hex(0x086F91), Hex(0xF4F425), Hex(0x20B66B), Hex(0x1C1C4A), Hex(0x20B6B6),
    Hex(0x05614A), Hex(0xFAFA9E), Hex(0x610505), Hex(0xD264F7)};

struct SquareCase {
    // Becomes part of the GoogleTest test name, so it must be unique within the table and free of
    // spaces and punctuation.
    const char* name;
    unsigned rgb;
    const char* square;
};

class EmojiSquares : public ::testing::TestWithParam<SquareCase> {};

TEST_P(EmojiSquares, EachColourGetsTheSquareThatLooksLikeIt) {
    EXPECT_EQ(tilerise::EmojiSquareFor(Hex(GetParam().rgb)), GetParam().square);
}

// Several rows pin down borderline choices. Teal has equal green and blue and must read as blue;
// 0x610505 is a pure but dark red and must read as brown; the greys have no hue at all, so
// 0x808080 goes to black and 0xF8F8F8 to white.
INSTANTIATE_TEST_SUITE_P(Colours, EmojiSquares,
                         ::testing::Values(SquareCase{"BrightRed", 0xE02020, "\U0001F7E5"},
                                           SquareCase{"TileOneOrange", 0xF48C25, "\U0001F7E7"},
                                           SquareCase{"PaleYellow", 0xFAFA9E, "\U0001F7E8"},
                                           SquareCase{"MintGreen", 0xA8F0CC, "\U0001F7E9"},
                                           SquareCase{"DeepBlue", 0x0B0BCB, "\U0001F7E6"},
                                           SquareCase{"Teal", 0x20B6B6, "\U0001F7E6"},
                                           SquareCase{"Violet", 0xD264F7, "\U0001F7EA"},
                                           SquareCase{"RustBrown", 0xB64620, "\U0001F7EB"},
                                           SquareCase{"DarkRedReadsBrown", 0x610505, "\U0001F7EB"},
                                           SquareCase{"NightBlueReadsBlack", 0x1C1C4A, "\u2B1B"},
                                           SquareCase{"MidGreyReadsBlack", 0x808080, "\u2B1B"},
                                           SquareCase{"White", 0xF8F8F8, "\u2B1C"}),
                         [](const ::testing::TestParamInfo<SquareCase>& param) {
                             return param.param.name;
                         });

struct CardCase {
    const char* name;
    int day;
    int score;
    int biggest;
    std::string expected;
};

class ShareText : public ::testing::TestWithParam<CardCase> {};

TEST_P(ShareText, SaysTheDayScoreBiggestTileAndOneSquareANumber) {
    const CardCase& c = GetParam();
    tilerise::DailyShareCard card;
    card.date = tilerise::DailyDateText(c.day);
    card.score = c.score;
    card.biggestTile = c.biggest;
    // Gives one square for each number from 1 up to the biggest tile: 4 yields orange, blue, green
    // and brown, and 0 yields none.
    card.squares = tilerise::DailySquares(c.biggest, kTileColours);
    EXPECT_EQ(tilerise::DailyShareText(card), c.expected);
}

// Day 0 is 2026-01-01, so 358 is 25 December and 365 the next New Year's Day. Without a tile the
// text ends after the third line, with no trailing newline. With 14 colours, tiles 15 and 16 reuse
// the first and second, hence the closing orange and blue.
INSTANTIATE_TEST_SUITE_P(
    Cards, ShareText,
    ::testing::Values(
        CardCase{"NoTileYet", 0, 0, 0, "Tilerise daily 2026-01-01\nScore: 0\nBiggest tile: 0"},
        CardCase{"SmallTile", 358, 40, 1,
                 "Tilerise daily 2026-12-25\nScore: 40\nBiggest tile: 1\n\U0001F7E7"},
        CardCase{"FourTiles", 358, 1840, 4,
                 "Tilerise daily 2026-12-25\nScore: 1840\nBiggest tile: 4\n"
                 "\U0001F7E7\U0001F7E6\U0001F7E9\U0001F7EB"},
        // Past the fourteenth the colours start again, as the tiles' do.
        CardCase{"PastTheColours", 365, 123456, 16,
                 "Tilerise daily 2027-01-01\nScore: 123456\nBiggest tile: 16\n"
                 "\U0001F7E7\U0001F7E6\U0001F7E9\U0001F7EB\U0001F7E6\U0001F7E6\U0001F7E8"
                 "\U0001F7E9\u2B1B\U0001F7E6\U0001F7E9\U0001F7E8\U0001F7EB\U0001F7EA"
                 "\U0001F7E7\U0001F7E6"}),
    [](const ::testing::TestParamInfo<CardCase>& param) { return param.param.name; });

// The dates include a leap day, 2028-02-29, which is day 789 (two years of 365, then 59), and
// 2025-12-31, which is day -1, so numbers below zero must convert too.
TEST(DailyDate, DayNumbersReadBackAsTheirCalendarDates) {
    const struct {
        int year, month, day;
        const char* text;
    } kDates[] = {{2026, 1, 1, "2026-01-01"},
                  {2026, 12, 25, "2026-12-25"},
                  {2027, 1, 1, "2027-01-01"},
                  {2028, 2, 29, "2028-02-29"},
                  {2025, 12, 31, "2025-12-31"}};
    for (const auto& d : kDates) {
        SCOPED_TRACE(d.text);
        EXPECT_EQ(tilerise::DailyDateText(tilerise::model::DaysSinceEpoch(d.year, d.month, d.day)),
                  d.text);
    }
}

TEST(DailyRecordJson, ReadsBackWhatItWrote) {
    DailyRecord daily;
    daily.day = 358;
    daily.started = true;
    daily.finished = false;
    daily.board = std::make_shared<tilerise::GameData>();
    daily.board->TapsLeft = 7;
    tilerise::TileData tile;
    tile.Position = {1.0f, -2.0f, 0.0f};
    tile.Number = 5;
    daily.board->Tiles.push_back(tile);
    daily.score = 1840;
    daily.biggestTile = 6;
    daily.bestScore = 2200;
    daily.bestDay = 350;
    // The largest 32-bit unsigned value does not fit a signed int, so this catches a reader or
    // writer that passes the words through one.
    daily.random[0] = 0xFFFFFFFFu;
    daily.random[3] = 17;
    const ordered_json json = tilerise::DailyRecordToJson(daily);
    const DailyRecord back = tilerise::DailyRecordFromJson(json);
    EXPECT_EQ(back.day, 358);
    EXPECT_TRUE(back.started);
    EXPECT_FALSE(back.finished);
    // Ends the test here if the board was lost, before the lines below dereference it; the size
    // check guards the tile index in the same way.
    ASSERT_TRUE(back.board);
    EXPECT_EQ(back.board->TapsLeft, 7);
    ASSERT_EQ(back.board->Tiles.size(), 1u);
    // The coordinates 1, -2 and 0 are exact in binary floating point, so they can be compared
    // without a tolerance.
    EXPECT_EQ(back.board->Tiles[0].Position, tile.Position);
    EXPECT_EQ(static_cast<int>(back.board->Tiles[0].Number), 5);
    EXPECT_EQ(back.score, 1840);
    EXPECT_EQ(back.biggestTile, 6);
    EXPECT_EQ(back.bestScore, 2200);
    EXPECT_EQ(back.bestDay, 350);
    EXPECT_EQ(back.random[0], 0xFFFFFFFFu);
    EXPECT_EQ(back.random[3], 17u);
}

TEST(DailyRecordJson, AWrongValueKeepsItsInitialOneAndTheRestStillReads) {
    // Text stands where a number or the board belongs, a number where a boolean belongs, and a
    // fraction where a whole number belongs. The valid values lie between the wrong ones, so a
    // reader that stops at the first bad field fails.
    const ordered_json json = ordered_json::parse(R"({
        "day": "yesterday", "started": 1, "finished": true, "board": "lost",
        "score": 90, "biggestTile": 4.5, "bestScore": 300, "bestDay": 12,
        "random": [1, 2, -3, 4]})");
    const DailyRecord daily = tilerise::DailyRecordFromJson(json);
    EXPECT_EQ(daily.day, -1);
    EXPECT_FALSE(daily.started);
    EXPECT_TRUE(daily.finished);
    EXPECT_FALSE(daily.board);
    EXPECT_EQ(daily.score, 90);
    EXPECT_EQ(daily.biggestTile, 0);
    EXPECT_EQ(daily.bestScore, 300);
    EXPECT_EQ(daily.bestDay, 12);
    // A single negative entry rejects the whole array: the valid 1, 2 and 4 are dropped too, so no
    // partly read set of words remains.
    for (unsigned word : daily.random)
        EXPECT_EQ(word, 0u);
    // Here the root itself is a JSON string; reading it must still return a record with its
    // initial day.
    EXPECT_EQ(tilerise::DailyRecordFromJson(ordered_json("not an object")).day, -1);
}

TEST(DailyRecordJson, TheRecordKeepsItsDailyAfterTheSettingsAndReadsOneWithoutIt) {
    tilerise::PlayerProgress progress;
    progress.daily.day = 40;
    progress.daily.bestScore = 77;
    ordered_json json = progress.ToJson();
    // An ordered_json iterates in insertion order, so this list shows the order in which the keys
    // are written.
    std::vector<std::string> keys;
    for (const auto& item : json.items())
        keys.push_back(item.key());
    const auto settings = std::find(keys.begin(), keys.end(), "reducedMotion");
    ASSERT_NE(settings, keys.end());
    // After the settings come the statistics, then the daily.
    ASSERT_GE(keys.end() - settings, 3);
    // The size check above counts "reducedMotion" and two keys after it, so settings + 2 is still
    // inside the list.
    EXPECT_EQ(*(settings + 1), "stats");
    EXPECT_EQ(*(settings + 2), "daily");
    EXPECT_EQ(tilerise::PlayerProgress::FromJson(json).daily.bestScore, 77);
    // Without the key the record must still load, with the daily at its initial day -1 and best
    // score 0.
    json.erase("daily");
    const tilerise::PlayerProgress older = tilerise::PlayerProgress::FromJson(json);
    EXPECT_EQ(older.daily.day, -1);
    EXPECT_EQ(older.daily.bestScore, 0);
}

}  // namespace
