/*
 * Copies the rules' tuning out of the configuration field by field; a new setting needs its own
 * line here, or callers such as ReplayFingerprint get the default RuleParams gives it.
 */
#include "rules/rule_params_from_configuration.hpp"

#include "foundation/configuration/gameplay_configuration.hpp"

namespace tilerise {

model::RuleParams RuleParamsFrom(const GameplayConfiguration& config) {
    model::RuleParams params;
    params.numberToMerge = config.NumberToMerge;
    params.addMovesForCombo = config.AddMovesForCombo;
    params.addOneMoveForMerge = config.AddOneMoveForMerge;
    params.addMovesForNewHighestNumber = config.AddMovesForNewHighestNumber;
    params.addMovesEqualToHighestNumber = config.AddMovesEqualToHighestNumber;
    params.addMovesForNewHighest = config.AddMovesForNewHighest;
    return params;
}

}  // namespace tilerise
