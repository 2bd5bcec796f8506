/*
 * Pins down which settings the replay fingerprint depends on. Each table row edits a baseline
 * configuration, and the parameterised test compares the fingerprint from before and after the
 * edit: it has to differ for settings marked as rules and stay equal for animation times and
 * preloading. A separate test ties the overload without arguments to the same baseline.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "rules/replay_fingerprint.hpp"

namespace {

using namespace tilerise;

struct ConfigChange {
    const char* name;
    // Receives both configurations so that one signature serves rows editing either; the lambdas
    // in the table leave the one they do not touch unnamed.
    std::function<void(GameplayConfiguration&, LevelsConfiguration&)> change;
    // Whether the change makes a different game of the same taps.
    bool changesRules;
};

// The shipped tuning, as the configuration files hold it.
void ShippedTuning(GameplayConfiguration& g, LevelsConfiguration& l) {
    // A row marked as a rule change has to move its field away from the value given here, or both
    // fingerprints would come from equal input. Width is 5, so its row uses 6.
    g.AddMovesForCombo = true;
    g.AddOneMoveForMerge = true;
    g.AddMovesForNewHighestNumber = false;
    g.AddMovesEqualToHighestNumber = false;
    g.AddMovesForNewHighest = 5;
    g.NewHighestEnergyReward = 5;
    g.GameplayAddEnergyReward = 5;
    g.OnLoseEnergyReward = 5;
    g.NumberToMerge = 2;
    g.MergeTime = 0.048f;
    g.InnerSlideTime = 0.1f;
    g.OuterSlideTime = 0.2f;
    g.ShuffleAnimTime = 0.2f;
    g.MaxNumberSpawnSubtractor = 2;
    l.Width = 5;
    l.Height = 6;
}

class FingerprintChange : public ::testing::TestWithParam<ConfigChange> {};

TEST_P(FingerprintChange, FollowsTheRulesOnly) {
    GameplayConfiguration gameplay;
    LevelsConfiguration levels;
    // Filled afresh for each row, so no edit carries over into the next one.
    ShippedTuning(gameplay, levels);
    const std::uint32_t before = ReplayFingerprint(gameplay, levels);
    GetParam().change(gameplay, levels);
    const std::uint32_t after = ReplayFingerprint(gameplay, levels);
    if (GetParam().changesRules) {
        EXPECT_NE(after, before);
    } else {
        EXPECT_EQ(after, before);
    }
}

const ConfigChange kChanges[] = {
    {"NumberToMerge", [](auto& g, auto&) { g.NumberToMerge = 3; }, true},
    {"AddMovesForCombo", [](auto& g, auto&) { g.AddMovesForCombo = false; }, true},
    {"AddOneMoveForMerge", [](auto& g, auto&) { g.AddOneMoveForMerge = false; }, true},
    {"AddMovesForNewHighestNumber", [](auto& g, auto&) { g.AddMovesForNewHighestNumber = true; },
     true},
    {"AddMovesEqualToHighestNumber", [](auto& g, auto&) { g.AddMovesEqualToHighestNumber = true; },
     true},
    {"AddMovesForNewHighest", [](auto& g, auto&) { g.AddMovesForNewHighest = 6; }, true},
    {"NewHighestEnergyReward", [](auto& g, auto&) { g.NewHighestEnergyReward = 4; }, true},
    {"GameplayAddEnergyReward", [](auto& g, auto&) { g.GameplayAddEnergyReward = 6; }, true},
    {"OnLoseEnergyReward", [](auto& g, auto&) { g.OnLoseEnergyReward = 3; }, true},
    {"MaxNumberSpawnSubtractor", [](auto& g, auto&) { g.MaxNumberSpawnSubtractor = 1; }, true},
    {"Width", [](auto&, auto& l) { l.Width = 6; }, true},
    {"Height", [](auto&, auto& l) { l.Height = 7; }, true},
    // Width and height swapped: the same cell count is still another board.
    {"WidthAndHeightSwapped",
     [](auto&, auto& l) {
         // Going from 5 by 6 to 6 by 5 keeps both the product 30 and the sum 11, so the
         // fingerprint has to depend on which value is which.
         l.Width = 6;
         l.Height = 5;
     },
     true},
    {"MergeTime", [](auto& g, auto&) { g.MergeTime = 0.1f; }, false},
    {"InnerSlideTime", [](auto& g, auto&) { g.InnerSlideTime = 0.3f; }, false},
    {"OuterSlideTime", [](auto& g, auto&) { g.OuterSlideTime = 0.5f; }, false},
    {"ShuffleAnimTime", [](auto& g, auto&) { g.ShuffleAnimTime = 0.4f; }, false},
    {"PreloadLevelOnStartup", [](auto& g, auto&) { g.PreloadLevelOnStartup = true; }, false},
};

// GoogleTest builds test names from these strings, so a new row needs a unique name made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Configuration, FingerprintChange, ::testing::ValuesIn(kChanges),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ReplayFingerprintTest, TheLoadedConfigurationGivesTheShippedValue) {
    GameplayConfiguration gameplay;
    LevelsConfiguration levels;
    ShippedTuning(gameplay, levels);
    // Changing a rule setting in the loaded configuration makes this fail until ShippedTuning
    // holds the same value.
    EXPECT_EQ(ReplayFingerprint(), ReplayFingerprint(gameplay, levels));
}

}  // namespace
