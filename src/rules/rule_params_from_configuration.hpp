#pragma once

#include "model/rule_params.hpp"

namespace tilerise {

class GameplayConfiguration;

// The rules' tuning as the gameplay configuration holds it at this moment.
model::RuleParams RuleParamsFrom(const GameplayConfiguration& config);

}  // namespace tilerise
