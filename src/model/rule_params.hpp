#pragma once

namespace tilerise::model {

// The numbers the rules are tuned by. The game fills this from its
// configuration; tests fill it by hand. Defaults are the shipped tuning.
struct RuleParams {
    // A group merges when it holds more than this many cells, the origin included.
    int numberToMerge = 2;
};

}  // namespace tilerise::model
