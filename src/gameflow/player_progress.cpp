#include "gameflow/player_progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tilerise {

namespace {

using Json = nlohmann::ordered_json;

// Each reader leaves `out` alone unless the key is there with a usable value.

void ReadInt(const Json& json, std::string_view key, int& out) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) out = static_cast<int>(v);
    } else if (it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            out = static_cast<int>(v);
    }
}

void ReadBool(const Json& json, std::string_view key, bool& out) {
    const auto it = json.find(key);
    if (it != json.end() && it->is_boolean()) out = it->get<bool>();
}

void ReadDouble(const Json& json, std::string_view key, double& out) {
    const auto it = json.find(key);
    if (it != json.end() && it->is_number()) out = it->get<double>();
}

template <class T>
bool TryReadObscured(const Json& value, rt::Obscured<T>& out) {
    try {
        rt::Obscured<T> read;
        value.get_to(read);
        out = read.Get();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

template <class T>
void ReadObscured(const Json& json, std::string_view key, rt::Obscured<T>& out) {
    const auto it = json.find(key);
    if (it != json.end()) TryReadObscured(*it, out);
}

bool ReadFloat(const Json& json, std::string_view key, float& out) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number()) return false;
    const double d = it->get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(d);
    return true;
}

Json WriteTile(const TileData& tile) {
    Json position = Json::object();
    position["x"] = tile.Position.x;
    position["y"] = tile.Position.y;
    position["z"] = tile.Position.z;
    Json json = Json::object();
    json["Position"] = std::move(position);
    json["Number"] = tile.Number;
    return json;
}

// A tile is only worth restoring whole: a position we cannot read would put its
// number on the wrong cell.
bool ReadTile(const Json& json, TileData& out) {
    if (!json.is_object()) return false;
    const auto position = json.find("Position");
    if (position == json.end() || !position->is_object()) return false;
    glm::vec3 p{0.0f};
    if (!ReadFloat(*position, "x", p.x) || !ReadFloat(*position, "y", p.y) ||
        !ReadFloat(*position, "z", p.z))
        return false;
    const auto number = json.find("Number");
    if (number == json.end() || !TryReadObscured(*number, out.Number)) return false;
    // Tiles show 1 and up; anything else could only come from a damaged file.
    if (out.Number < 1) return false;
    out.Position = p;
    return true;
}

}  // namespace

Json GameData::ToJson() const {
    Json tiles = Json::array();
    for (const TileData& tile : Tiles)
        tiles.push_back(WriteTile(tile));
    Json json = Json::object();
    json["TapsLeft"] = TapsLeft;
    json["Tiles"] = std::move(tiles);
    return json;
}

GameData GameData::FromJson(const Json& json) {
    GameData data;
    if (!json.is_object()) return data;
    ReadInt(json, "TapsLeft", data.TapsLeft);
    const auto tiles = json.find("Tiles");
    if (tiles != json.end() && tiles->is_array()) {
        for (const Json& entry : *tiles) {
            TileData tile;
            if (ReadTile(entry, tile)) data.Tiles.push_back(tile);
        }
    }
    return data;
}

void PlayerProgress::FillData() {
    const double ms = std::round(appQuitTime * 60000.0);
    // A stored time outside the calendar (damaged, hand-edited) reads as year one
    // rather than overflowing.
    const double limit = static_cast<double>(std::numeric_limits<int64_t>::max() / 2);
    appQuitDateTime = rt::DateTime::FromTotalMilliseconds(
        std::isfinite(ms) && ms >= 0.0 && ms < limit ? static_cast<int64_t>(ms) : 0);
}

void PlayerProgress::AddCoins(int newCoins) {
    currency += newCoins;
}

void PlayerProgress::SpendCoins(int c) {
    currency = std::max(currency - c, 0);
}

void PlayerProgress::RVWatched() {
    ++RVCounter;
    RVLastWatchTime = MinutesSinceYearOne(rt::LocalClock::Now());
}

Json PlayerProgress::ToJson() const {
    Json json = Json::object();
    json["Level"] = Level;
    json["TileNumberRecord"] = TileNumberRecord;
    json["globalLevelDoneCount"] = globalLevelDoneCount;
    json["tutorialDone"] = tutorialDone;
    json["currency"] = currency;
    json["score"] = score;
    json["bestScore"] = bestScore;
    json["dailyBestScore"] = dailyBestScore;
    json["dayOfYear"] = dayOfYear;
    json["gameData"] = gameData ? gameData->ToJson() : GameData{}.ToJson();
    json["musicOn"] = musicOn;
    json["sfxOn"] = sfxOn;
    json["hapticOn"] = hapticOn;
    json["appQuitTime"] = appQuitTime;
    json["finishedTutorials"] = finishedTutorials;
    json["isLevelSaved"] = isLevelSaved;
    json["FreeReshuffle"] = FreeReshuffle;
    json["FreeAddMovesUsed"] = FreeAddMovesUsed;
    json["LoseScreenOpen"] = LoseScreenOpen;
    json["RV_RichEvent"] = RV_RichEvent;
    json["Interstitial_RichEvent"] = Interstitial_RichEvent;
    json["LTV_RichEvent"] = LTV_RichEvent;
    json["RVCounter"] = RVCounter;
    json["RVMaxCount"] = RVMaxCount;
    json["RVLastWatchTime"] = RVLastWatchTime;
    json["rvEventCounter"] = rvEventCounter;
    return json;
}

PlayerProgress PlayerProgress::FromJson(const Json& json) {
    PlayerProgress p;
    if (!json.is_object()) return p;
    ReadObscured(json, "Level", p.Level);
    ReadObscured(json, "TileNumberRecord", p.TileNumberRecord);
    ReadInt(json, "globalLevelDoneCount", p.globalLevelDoneCount);
    ReadBool(json, "tutorialDone", p.tutorialDone);
    ReadInt(json, "currency", p.currency);
    ReadObscured(json, "score", p.score);
    ReadObscured(json, "bestScore", p.bestScore);
    ReadObscured(json, "dailyBestScore", p.dailyBestScore);
    ReadObscured(json, "dayOfYear", p.dayOfYear);
    const auto board = json.find("gameData");
    if (board != json.end() && board->is_object())
        p.gameData = std::make_shared<GameData>(GameData::FromJson(*board));
    ReadBool(json, "musicOn", p.musicOn);
    ReadBool(json, "sfxOn", p.sfxOn);
    ReadBool(json, "hapticOn", p.hapticOn);
    ReadDouble(json, "appQuitTime", p.appQuitTime);
    ReadInt(json, "finishedTutorials", p.finishedTutorials);
    ReadBool(json, "isLevelSaved", p.isLevelSaved);
    ReadObscured(json, "FreeReshuffle", p.FreeReshuffle);
    ReadObscured(json, "FreeAddMovesUsed", p.FreeAddMovesUsed);
    ReadObscured(json, "LoseScreenOpen", p.LoseScreenOpen);
    ReadObscured(json, "RV_RichEvent", p.RV_RichEvent);
    ReadObscured(json, "Interstitial_RichEvent", p.Interstitial_RichEvent);
    ReadObscured(json, "LTV_RichEvent", p.LTV_RichEvent);
    ReadObscured(json, "RVCounter", p.RVCounter);
    ReadObscured(json, "RVMaxCount", p.RVMaxCount);
    ReadObscured(json, "RVLastWatchTime", p.RVLastWatchTime);
    ReadInt(json, "rvEventCounter", p.rvEventCounter);
    return p;
}

double MinutesSinceYearOne(const rt::DateTime& when) {
    return static_cast<double>(when.TotalMilliseconds()) / 60000.0;
}

}  // namespace tilerise
