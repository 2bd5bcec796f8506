#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "board/saved_board.hpp"
#include "model/run_statistics.hpp"
#include "platform/obscured/obscured.hpp"
#include "platform/time/date_time.hpp"

namespace tilerise {

// The daily board's own corner of the record: it never touches the endless
// run's board or scores.
struct DailyRecord {
    // The day (days since 2026-01-01) these fields belong to; -1: none yet.
    int day = -1;
    // The day's one attempt has been started (it may still be in play).
    bool started = false;
    // ... and has ended.
    bool finished = false;
    // The daily board in play, saved like the endless one; none once finished.
    std::shared_ptr<GameData> board;
    int score = 0;
    int biggestTile = 0;
    // The best daily score ever, with its day.
    int bestScore = 0;
    int bestDay = -1;
    // The daily generator's state with the board kept, so spawns after a
    // relaunch go on from where they were; all zero: none kept.
    std::uint32_t random[4] = {0, 0, 0, 0};
};

// Everything the game remembers between launches. The fields are in the order of
// the keys of the save file; the obscured ones stay masked in memory.
class PlayerProgress {
  public:
    rt::ObscuredInt Level = 0;
    rt::ObscuredInt TileNumberRecord = 0;
    int globalLevelDoneCount = 0;
    bool tutorialDone = false;
    int currency = 0;
    rt::ObscuredInt score = 0;
    rt::ObscuredInt bestScore = 0;
    rt::ObscuredInt dailyBestScore = 0;
    rt::ObscuredInt dayOfYear = -1;
    // The saved board, or none. Shared: the game manager's current board record
    // is this very record while a saved board is in play.
    std::shared_ptr<GameData> gameData;
    bool musicOn = true;
    bool sfxOn = true;
    bool hapticOn = true;
    // Minutes since 0001-01-01 00:00 local time when the game was last left.
    double appQuitTime = 0;
    // appQuitTime as a date; derived by FillData and never stored.
    rt::DateTime appQuitDateTime;
    int finishedTutorials = 0;
    bool isLevelSaved = false;
    rt::ObscuredInt FreeReshuffle = 1;
    rt::ObscuredBool FreeAddMovesUsed = false;
    rt::ObscuredBool LoseScreenOpen = false;
    rt::ObscuredInt RV_RichEvent = 0;
    rt::ObscuredInt Interstitial_RichEvent = 0;
    rt::ObscuredFloat LTV_RichEvent = 0.0f;
    rt::ObscuredInt RVCounter = 0;
    rt::ObscuredInt RVMaxCount = 5;
    rt::ObscuredDouble RVLastWatchTime = 0.0;
    int rvEventCounter = 0;
    // Settings added later, kept after the older keys so older saves still read.
    // The language chosen in settings ("en", "de", "es"); empty follows the
    // system's language.
    std::string language;
    // Fewer moving extras (trails, bursts, shakes) for players who ask for it.
    bool reducedMotion = false;
    // Kept since statistics and replays came: runs, merges, chains, time and the
    // last scores; the daily board; the replays the statistics screen offers
    // (encoded as in a link: the best endless run and the last daily run) and
    // the steps of the run in play, so a relaunch can go on recording it.
    model::RunStatistics stats;
    DailyRecord daily;
    std::string bestReplay;
    std::string dailyReplay;
    std::string currentReplay;

    int GUILevel() const { return Level + 1; }
    int NextGUILevel() const { return Level + 2; }

    void FillData();
    void AddCoins(int newCoins);
    void SpendCoins(int c);
    void RVWatched();

    // One object, keys in field order, appQuitDateTime left out; no saved board
    // is written as an empty one (readers go by isLevelSaved).
    nlohmann::ordered_json ToJson() const;
    // Lenient on purpose, so one damaged value does not cost the player the rest:
    // a missing key, or a value of the wrong type or out of range, keeps its
    // initial value; unknown keys are ignored. The caller checks that json is an
    // object.
    static PlayerProgress FromJson(const nlohmann::ordered_json& json);
};

// Minutes since 0001-01-01 00:00 of a local date and time, with the fraction.
double MinutesSinceYearOne(const rt::DateTime& when);

}  // namespace tilerise
