#pragma once

namespace tilerise::model {

// The numbers the rules are tuned by. The game fills this from its
// configuration; tests fill it by hand. Defaults are the shipped tuning.
struct RuleParams {
    // A group merges when it holds more than this many cells, the origin included.
    int numberToMerge = 2;

    // Energy given back when a merge chain completes: its merge count, or else
    // one unit per chain.
    bool addMovesForCombo = true;
    bool addOneMoveForMerge = true;
    // Energy for a new biggest number: the number itself, or else a fixed amount.
    bool addMovesForNewHighestNumber = false;
    bool addMovesEqualToHighestNumber = false;
    int addMovesForNewHighest = 5;
};

}  // namespace tilerise::model
