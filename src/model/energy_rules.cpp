#include "model/energy_rules.hpp"

#include <cstdint>
#include <limits>

#include "model/spawn_rules.hpp"

namespace tilerise::model {

int AddEnergy(int energyLeft, int gain) {
    const int64_t sum = static_cast<int64_t>(energyLeft) + gain;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

TapSpend SpendTap(int energyLeft) {
    const int left = AddEnergy(energyLeft, -kTapCost);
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
