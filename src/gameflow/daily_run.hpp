#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "gameflow/player_progress.hpp"

namespace tilerise {

// The daily board's day numbers, its share card and its corner of the record.
// The run itself is the game manager's (its daily branches live in
// daily_run.cpp beside these).

// Today's day number (days since 2026-01-01) by the local clock.
int DailyToday();
// "2026-12-25" for a day number.
std::string DailyDateText(int day);

// The emoji square nearest a tile colour (RGB from 0 to 1): nine squares, so
// hue decides among the six colours, dark reds and oranges read brown, very
// dark or grey colours black or white.
std::string_view EmojiSquareFor(const glm::vec4& colour);
// One square for every tile number from 1 to the biggest, each coloured like
// that number's tile (the colours cycle past the end of the list, as the
// tiles' do). Nothing for no colours or no tile.
std::string DailySquares(int biggestTile, const std::vector<glm::vec4>& tileColours);

// What the share card says: nothing of the player but the day's result.
struct DailyShareCard {
    std::string date;
    int score = 0;
    int biggestTile = 0;
    std::string squares;
};
// Title line, score, biggest tile, squares: one a line, in the language in use.
std::string DailyShareText(const DailyShareCard& card);
// The card of the record's daily result, with the configured tile colours.
DailyShareCard DailyShareCardOf(const DailyRecord& daily);
// The configured tile colours, in tile-number order.
std::vector<glm::vec4> TileColours();

// The record's "daily" key. Read leniently: a missing or wrong value keeps its
// initial one, a board that does not read is none.
nlohmann::ordered_json DailyRecordToJson(const DailyRecord& daily);
DailyRecord DailyRecordFromJson(const nlohmann::ordered_json& json);

}  // namespace tilerise
