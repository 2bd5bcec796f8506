#pragma once

#include <string_view>

#include "foundation/singleton/singleton_behaviour.hpp"

namespace tilerise {

// What the game tells the analytics service: the start and loss of each run,
// named by the player's level, and each tile number reached for the first time.
// It must hear "OnNewBiggestNumber" before the tap handler does, which raises
// the saved record on the same announcement: the scene creates it first.
class AnalyticsManager : public SingletonBehaviour<AnalyticsManager> {
  public:
    static constexpr std::string_view kClassName = "AnalyticsManager";
    static constexpr std::string_view kTileUnlocked = "tile_unlocked";

    // Progression events named by `Level` in decimal.
    void LevelStartEvent();
    void LevelFailEvent();
    // Runs only end by losing, so nothing calls this; kept for a winning end.
    void LevelCompleteEvent();

    // "OnNewBiggestNumber": reports a number above the saved record, once the
    // tutorial is done. The elimination's notice (newHighest false) is not a
    // new tile and is never reported.
    void TileUnlocked(int tileValue, bool newHighest);

  protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
};

}  // namespace tilerise
