#include "model/energy_rules.hpp"

#include "model/spawn_rules.hpp"

namespace tilerise::model {

TapSpend SpendTap(int energyLeft) {
    const int left = energyLeft - kTapCost;
    return TapSpend{left, left == 0};
}

EnergyAnnouncement AnnounceEnergy(int energyLeft, int announced, bool fromTheLastTap) {
    return EnergyAnnouncement{announced == 0 && !fromTheLastTap, energyLeft >= announced};
}

bool OpensNewHighestReward(int number, bool newHighest, bool tutorialDone) {
    // The opening board's numbers are no achievement.
    return number > kStartingBiggestNumber && tutorialDone && newHighest;
}

std::optional<int> NewHighestEnergyReward(int number, bool newHighest, const RuleParams& params) {
    if (!params.addMovesForNewHighestNumber || !newHighest) return std::nullopt;
    return params.addMovesEqualToHighestNumber ? number : params.addMovesForNewHighest;
}

MergeRefund MergeRefundFor(const RuleParams& params) {
    if (params.addMovesForCombo) return MergeRefund::MergeCount;
    if (params.addOneMoveForMerge) return MergeRefund::OneUnit;
    return MergeRefund::None;
}

}  // namespace tilerise::model
