/*
 * Pins down the energy rules as tables of plain inputs and results: spending on a tap, gains,
 * announced values, the reward screen and the refunds for merges. The functions are called
 * directly on integers, flags and a RuleParams, with no game objects, and the tests share no
 * state. Most tables name or print their inputs, so a failure points at its row.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "model/energy_rules.hpp"
#include "model/rule_params.hpp"

namespace {

using namespace tilerise::model;

// The flag marks the step from 1 to 0 and nothing else: a tap at 0 goes on to -1 with the flag
// off.
TEST(EnergyRulesTest, ATapSpendsOneUnitAndMarksTheLast) {
    struct Case {
        int before;
        TapSpend after;
    };
    // Never refused for lack of energy: below 0 is no longer "the last unit".
    for (const Case& c :
         {Case{5, {4, false}}, Case{1, {0, true}}, Case{0, {-1, false}}, Case{-3, {-4, false}}}) {
        EXPECT_EQ(SpendTap(c.before), c.after) << "from " << c.before;
    }
}

// A huge reward fills the counter up; it never wraps round to a debt that ends
// the run, nor does a tap on the deepest debt.
TEST(EnergyRulesTest, EnergyHoldsAtTheEndsOfTheCounter) {
    constexpr int kMost = std::numeric_limits<int>::max();
    constexpr int kLeast = std::numeric_limits<int>::min();
    struct Case {
        int before, gain, after;
    };
    // kMost - 1 + 5 doesn't fit in an int, and signed overflow is undefined, so the limit has to
    // be applied without first forming the sum. A gain may be negative, and a small gain on a debt
    // leaves a debt: -2 + 1 is -1.
    for (const Case& c : {Case{3, 4, 7}, Case{kMost - 1, 5, kMost}, Case{5, kMost, kMost},
                          Case{kMost, kMost, kMost}, Case{-2, 1, -1}, Case{kLeast, -1, kLeast}}) {
        EXPECT_EQ(AddEnergy(c.before, c.gain), c.after) << c.before << " + " << c.gain;
    }
    EXPECT_EQ(SpendTap(kLeast), (TapSpend{kLeast, false}));
}

TEST(EnergyRulesTest, AnAnnouncedZeroEndsTheRunUnlessTheLastTapSentIt) {
    struct Case {
        const char* what;
        int energyLeft, announced;
        bool fromTheLastTap;
        EnergyAnnouncement meaning;
    };
    // The first expected flag is set just for a 0 that the last tap didn't send. The second is off
    // for the gain alone, and stays on for equal, lower and negative values.
    const Case cases[] = {
        {"the last tap's own 0", 1, 0, true, {false, true}},
        {"merge resolution re-announcing 0", 0, 0, false, {true, true}},
        {"0 from elsewhere", 3, 0, false, {true, true}},
        {"a gain", 3, 4, false, {false, false}},
        {"the same value", 5, 5, false, {false, true}},
        {"a loss", 5, 2, false, {false, true}},
        {"below zero", 0, -1, false, {false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnnounceEnergy(c.energyLeft, c.announced, c.fromTheLastTap), c.meaning) << c.what;
}

TEST(EnergyRulesTest, TheRewardScreenNeedsANumberPastThreeAfterTheTutorial) {
    struct Case {
        int number;
        bool newHighest, tutorialDone, opens;
    };
    // The limit lies between 3 and 4. The two rows with 7 show that a high number isn't enough
    // when either flag is missing.
    for (const Case& c :
         {Case{4, true, true, true}, Case{3, true, true, false}, Case{7, true, false, false},
          Case{7, false, true, false}, Case{12, true, true, true}}) {
        EXPECT_EQ(OpensNewHighestReward(c.number, c.newHighest, c.tutorialDone), c.opens)
            << c.number << (c.newHighest ? " new" : " notice")
            << (c.tutorialDone ? "" : " in the tutorial");
    }
    EXPECT_EQ(kFreeReshufflesForNewHighest, 1);
}

TEST(EnergyRulesTest, NewHighestEnergyFollowsTheTuning) {
    struct Case {
        const char* what;
        bool grant, equalToNumber;
        int fixed;
        int number;
        bool newHighest;
        // An empty optional means that no reward is given, which is kept distinct from an amount
        // of 0.
        std::optional<int> reward;
    };
    // Both the grant switch and a new highest number are needed. After that equalToNumber picks
    // the amount: number 7 with a fixed 5 pays 7, not 5.
    const Case cases[] = {
        {"not granted (shipped)", false, false, 5, 4, true, std::nullopt},
        {"not granted, even equal to the number", false, true, 5, 9, true, std::nullopt},
        {"a fixed amount", true, false, 5, 3, true, 5},
        {"another fixed amount", true, false, 2, 8, true, 2},
        {"the number itself", true, true, 5, 7, true, 7},
        {"the elimination's notice", true, true, 5, 5, false, std::nullopt},
        {"a fixed amount, not for the notice", true, false, 5, 1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Fresh parameters for each row keep one row's tuning from leaking into the next.
        RuleParams params;
        params.addMovesForNewHighestNumber = c.grant;
        params.addMovesEqualToHighestNumber = c.equalToNumber;
        params.addMovesForNewHighest = c.fixed;
        EXPECT_EQ(NewHighestEnergyReward(c.number, c.newHighest, params), c.reward) << c.what;
    }
}

TEST(EnergyRulesTest, AMergeChainGivesBackByTheTuning) {
    struct Case {
        bool forCombo, onePerMerge;
        MergeRefund refund;
    };
    // The combo setting outranks the other: with both on, the refund is the merge count and not
    // one unit.
    for (const Case& c :
         {Case{true, true, MergeRefund::MergeCount}, Case{true, false, MergeRefund::MergeCount},
          Case{false, true, MergeRefund::OneUnit}, Case{false, false, MergeRefund::None}}) {
        RuleParams params;
        params.addMovesForCombo = c.forCombo;
        params.addOneMoveForMerge = c.onePerMerge;
        EXPECT_EQ(MergeRefundFor(params), c.refund)
            << "combo " << c.forCombo << ", one per merge " << c.onePerMerge;
    }
    // The shipped tuning refunds the merge count.
    EXPECT_EQ(MergeRefundFor(RuleParams{}), MergeRefund::MergeCount);
}

}  // namespace
