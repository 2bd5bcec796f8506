#include <gtest/gtest.h>

#include <vector>

#include "model/tap_rules.hpp"

namespace {

using tilerise::model::AcceptsTap;

TEST(TapRulesTest, WhichTapsCount) {
    struct Case {
        const char* what;
        int number;
        std::vector<int> active;
        bool tutorialDone;
        bool accepted;
    };
    const std::vector<int> board{1, 2, 7, 6, 7, 2, 1, 3};
    const Case cases[] = {
        {"a low number", 1, board, true, true},
        {"the biggest number", 7, board, true, false},
        {"the biggest number during the tutorial", 7, board, false, false},
        {"a 2 after the tutorial", 2, board, true, true},
        {"a 6 after the tutorial", 6, board, true, true},
        {"a 2 during the tutorial", 2, board, false, false},
        {"a 6 during the tutorial", 6, board, false, false},
        {"a 3 during the tutorial", 3, board, false, true},
        {"the only tile", 4, {4}, true, false},
        {"no active tile to compare", 4, {}, true, true},
        // The first lesson: 2 2 / 2 1, only the 1.
        {"first lesson, the 1", 1, {2, 2, 2, 1}, false, true},
        {"first lesson, a 2", 2, {2, 2, 2, 1}, false, false},
        // The second lesson: 6 6 / 6 3, the lower right while it shows 3 to 5.
        {"second lesson at 3", 3, {6, 6, 6, 3}, false, true},
        {"second lesson at 5", 5, {6, 6, 6, 5}, false, true},
        {"second lesson, a 6", 6, {6, 6, 6, 4}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AcceptsTap(c.number, c.active, c.tutorialDone), c.accepted) << c.what;
}

}  // namespace
