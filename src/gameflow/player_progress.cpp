#include "gameflow/player_progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "gameflow/daily_run.hpp"
#include "platform/storage/lenient_json.hpp"

namespace tilerise {

namespace {

using Json = nlohmann::ordered_json;
using rt::lenient_json::ReadBool;
using rt::lenient_json::ReadDouble;
using rt::lenient_json::ReadInt;
using rt::lenient_json::ReadObscured;
using rt::lenient_json::ReadString;

// A whole number at least 0 from a JSON number, or none: a negative count is
// damage and reads as nothing done, a fraction is cut.
std::optional<long long> Count(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return static_cast<long long>(
            std::min<std::uint64_t>(v, std::numeric_limits<long long>::max()));
    }
    if (value.is_number_integer()) return std::max<long long>(value.get<std::int64_t>(), 0);
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!std::isfinite(v)) return std::nullopt;
        if (v <= 0.0) return 0;
        if (v >= 9.0e18) return std::numeric_limits<long long>::max();
        return static_cast<long long>(v);
    }
    return std::nullopt;
}

int CountAsInt(const Json& value, int fallback) {
    const std::optional<long long> v = Count(value);
    if (!v) return fallback;
    return static_cast<int>(std::min<long long>(*v, std::numeric_limits<int>::max()));
}

int IntAt(const Json& object, const char* key, int fallback) {
    const auto it = object.find(key);
    return it == object.end() ? fallback : CountAsInt(*it, fallback);
}

// One run as [score, biggest tile, day]: three numbers a run, so fifty of them
// stay a short line in the save.
Json RunToJson(const model::RunSummary& run) {
    return Json::array({run.score, run.biggestTile, run.day});
}

std::optional<model::RunSummary> RunFromJson(const Json& value) {
    if (!value.is_array() || value.size() != 3) return std::nullopt;
    model::RunSummary run;
    const std::optional<long long> score = Count(value[0]);
    const std::optional<long long> biggest = Count(value[1]);
    const std::optional<long long> day = Count(value[2]);
    if (!score || !biggest || !day) return std::nullopt;
    constexpr long long kIntMax = std::numeric_limits<int>::max();
    run.score = static_cast<int>(std::min(*score, kIntMax));
    run.biggestTile = static_cast<int>(std::min(*biggest, kIntMax));
    run.day = static_cast<int>(std::min(*day, kIntMax));
    return run;
}

Json StatisticsToJson(const model::RunStatistics& stats) {
    Json json = Json::object();
    json["runsPlayed"] = stats.runsPlayed;
    json["totalMerges"] = stats.totalMerges;
    json["bestChain"] = stats.bestChain;
    // Tenths of a second are plenty for "time played", and keep the number short.
    json["secondsPlayed"] = std::round(stats.secondsPlayed * 10.0) / 10.0;
    Json recent = Json::array();
    for (const model::RunSummary& run : stats.recent)
        recent.push_back(RunToJson(run));
    json["recent"] = std::move(recent);
    return json;
}

// Lenient like the rest of the record: a damaged figure keeps its initial value,
// a damaged run drops that run only, and more runs than are kept keep the last.
model::RunStatistics StatisticsFromJson(const Json& json) {
    model::RunStatistics stats;
    if (!json.is_object()) return stats;
    stats.runsPlayed = IntAt(json, "runsPlayed", 0);
    if (const auto it = json.find("totalMerges"); it != json.end())
        stats.totalMerges = Count(*it).value_or(0);
    stats.bestChain = IntAt(json, "bestChain", 0);
    if (const auto it = json.find("secondsPlayed"); it != json.end() && it->is_number()) {
        const double seconds = it->get<double>();
        if (std::isfinite(seconds) && seconds > 0.0) stats.secondsPlayed = seconds;
    }
    if (const auto it = json.find("recent"); it != json.end() && it->is_array()) {
        for (const Json& entry : *it) {
            if (std::optional<model::RunSummary> run = RunFromJson(entry))
                stats.recent.push_back(*run);
        }
        if (stats.recent.size() > model::RunStatistics::kRecentRuns)
            stats.recent.erase(stats.recent.begin(),
                               stats.recent.end() -
                                   static_cast<std::ptrdiff_t>(model::RunStatistics::kRecentRuns));
    }
    // A record cannot hold more recent runs than it has counted.
    stats.runsPlayed = std::max(stats.runsPlayed, static_cast<int>(stats.recent.size()));
    return stats;
}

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
    json["stats"] = StatisticsToJson(stats);
    json["daily"] = DailyRecordToJson(daily);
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
    if (const auto it = json.find("stats"); it != json.end()) p.stats = StatisticsFromJson(*it);
    if (const auto daily = json.find("daily"); daily != json.end())
        p.daily = DailyRecordFromJson(*daily);
    ReadString(json, "bestReplay", p.bestReplay);
    ReadString(json, "dailyReplay", p.dailyReplay);
    ReadString(json, "currentReplay", p.currentReplay);
    return p;
}

double MinutesSinceYearOne(const rt::DateTime& when) {
    return static_cast<double>(when.TotalMilliseconds()) / 60000.0;
}

}  // namespace tilerise
