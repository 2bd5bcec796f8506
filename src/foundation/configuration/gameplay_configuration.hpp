#pragma once

#include <string_view>

#include "foundation/configuration/configuration.hpp"
#include "platform/tween/animation_curve.hpp"

namespace tilerise {

// Tuning of taps, energy rewards, merges and slides.
class GameplayConfiguration final : public ConfigurationAsset<GameplayConfiguration> {
  public:
    static constexpr std::string_view kClassName = "GameplayConfiguration";

    bool AddMovesForCombo = true;
    bool AddOneMoveForMerge = true;
    bool AddMovesForNewHighestNumber = false;
    bool AddMovesEqualToHighestNumber = false;
    int AddMovesForNewHighest = 5;
    int NewHighestEnergyReward = 5;
    int GameplayAddEnergyReward = 5;
    int OnLoseEnergyReward = 5;
    bool PreloadLevelOnStartup = false;
    float ShuffleAnimTime = 0.2f;  // seconds per unit of a reshuffle hop
    // A group merges when it has more than this many cells, the tapped one included.
    int NumberToMerge = 0;
    float MergeTime = 0.0f;  // seconds per layer of a merge flight
    rt::AnimationCurve MergeSpeedCurve;
    float InnerSlideTime = 0.0f;  // seconds per cell of fall
    float OuterSlideTime = 0.0f;  // seconds of a new tile's drop
    // How far below the biggest number the spawn range ends.
    int MaxNumberSpawnSubtractor = 0;

    void ReadFields(rt::ConfigReader& reader, const ConfigurationLoad& load);

    // An authoring action: deletes the save file, erases every settings key and
    // logs "All data cleared!". False (with an error line instead) when the save
    // file is there and cannot be deleted.
    static bool ClearAllGameFiles();
};

}  // namespace tilerise
