#include "gameflow/player_progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/storage/lenient_json.hpp"

namespace tilerise {

namespace {

using Json = nlohmann::ordered_json;
using rt::lenient_json::ReadBool;
using rt::lenient_json::ReadDouble;
using rt::lenient_json::ReadInt;
using rt::lenient_json::ReadObscured;
using rt::lenient_json::ReadString;

}  // namespace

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
    json["language"] = language;
    json["reducedMotion"] = reducedMotion;
    json["bestReplay"] = bestReplay;
    json["dailyReplay"] = dailyReplay;
    json["currentReplay"] = currentReplay;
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
    ReadString(json, "language", p.language);
    ReadBool(json, "reducedMotion", p.reducedMotion);
    ReadString(json, "bestReplay", p.bestReplay);
    ReadString(json, "dailyReplay", p.dailyReplay);
    ReadString(json, "currentReplay", p.currentReplay);
    return p;
}

double MinutesSinceYearOne(const rt::DateTime& when) {
    return static_cast<double>(when.TotalMilliseconds()) / 60000.0;
}

}  // namespace tilerise
