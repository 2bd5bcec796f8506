#pragma once

#include <optional>

#include "model/rule_params.hpp"

namespace tilerise::model {

// Energy is the run's taps left. It has no upper bound and may fall below 0: a
// tap is never refused for lack of it.

inline constexpr int kTapCost = 1;

// Energy after a gain (or a loss), held at the ends of an int: a tuning with a
// huge reward fills the counter up instead of wrapping it round to a debt.
int AddEnergy(int energyLeft, int gain);

// What an accepted tap leaves.
struct TapSpend {
    int energyLeft = 0;
    // The tap spent the last unit. Its own announcement of 0 must not end the
    // run: merge resolution gets its say first (a merge's refund may come).
    bool lastUnit = false;

    friend bool operator==(const TapSpend&, const TapSpend&) = default;
};
TapSpend SpendTap(int energyLeft);

// What an announced energy value means to its owner, holding `energyLeft`.
struct EnergyAnnouncement {
    // 0 announced by anything but the tap that spent the last unit.
    bool endsRun = false;
    // Not a gain: the display refreshes plainly. A gain is shown by its sender.
    bool plainRefresh = false;

    friend bool operator==(const EnergyAnnouncement&, const EnergyAnnouncement&) = default;
};
EnergyAnnouncement AnnounceEnergy(int energyLeft, int announced, bool fromTheLastTap);

// A new biggest number after the tutorial, from 4 up, opens the reward screen,
// grants free reshuffles and updates the tile record. The elimination's notice
// (newHighest false) never does.
bool OpensNewHighestReward(int number, bool newHighest, bool tutorialDone);
// Free reshuffles are set to this, not added to.
inline constexpr int kFreeReshufflesForNewHighest = 1;

// The energy a new biggest number grants by the tuning, if any: the number
// itself or a fixed amount. Independent of the tutorial and of the number's size.
std::optional<int> NewHighestEnergyReward(int number, bool newHighest, const RuleParams& params);

// How a completed merge chain (or an elimination, which counts 0 merges) gives
// energy back. The merge-count refund wins over one unit per chain.
enum class MergeRefund { None, MergeCount, OneUnit };
MergeRefund MergeRefundFor(const RuleParams& params);

}  // namespace tilerise::model
