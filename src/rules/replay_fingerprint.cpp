/*
 * Reduces the rule settings to one 32-bit number by feeding them, one after another, through a
 * byte-wise hash. The order of the Add calls is part of the result: moving, adding or dropping one
 * changes the fingerprint, and replays stored with the old value no longer match.
 */
#include "rules/replay_fingerprint.hpp"

#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "model/rule_params.hpp"
#include "rules/rule_params_from_configuration.hpp"

namespace tilerise {

namespace {

class Fnv1a {
  public:
    void Add(std::int64_t value) {
        // Each value as 8 bytes, least significant first, so a bool and an int
        // in a row cannot run into each other.
        auto bits = static_cast<std::uint64_t>(value);
        // A negative value becomes its 64-bit two's complement first, so -1 goes in as eight bytes
        // of 0xFF.
        for (int i = 0; i < 8; ++i) {
            // XOR before the multiplication is what makes this FNV-1a rather than FNV-1; the
            // product wraps modulo 2^32, which is well defined for unsigned types.
            hash_ ^= static_cast<std::uint32_t>(bits & 0xFFU);
            hash_ *= 16777619U;
            bits >>= 8U;
        }
    }
    std::uint32_t Value() const { return hash_; }

  private:
    std::uint32_t hash_ = 2166136261U;
};

}  // namespace

std::uint32_t ReplayFingerprint(const GameplayConfiguration& gameplay,
                                const LevelsConfiguration& levels) {
    const model::RuleParams rules = RuleParamsFrom(gameplay);
    Fnv1a hash;
    hash.Add(kRulesVersion);
    hash.Add(rules.numberToMerge);
    hash.Add(rules.addMovesForCombo ? 1 : 0);
    hash.Add(rules.addOneMoveForMerge ? 1 : 0);
    hash.Add(rules.addMovesForNewHighestNumber ? 1 : 0);
    hash.Add(rules.addMovesEqualToHighestNumber ? 1 : 0);
    hash.Add(rules.addMovesForNewHighest);
    hash.Add(gameplay.NewHighestEnergyReward);
    hash.Add(gameplay.GameplayAddEnergyReward);
    hash.Add(gameplay.OnLoseEnergyReward);
    hash.Add(gameplay.MaxNumberSpawnSubtractor);
    hash.Add(levels.Width);
    hash.Add(levels.Height);
    return hash.Value();
}

std::uint32_t ReplayFingerprint() {
    return ReplayFingerprint(GameplayConfiguration::instance(), LevelsConfiguration::instance());
}

}  // namespace tilerise
