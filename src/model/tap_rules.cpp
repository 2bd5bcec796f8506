#include "model/tap_rules.hpp"

#include <algorithm>

namespace tilerise::model {

bool AcceptsTap(int number, const std::vector<int>& activeNumbers, bool tutorialDone) {
    if (!activeNumbers.empty() &&
        number == *std::max_element(activeNumbers.begin(), activeNumbers.end())) {
        return false;
    }
    return tutorialDone || (number != 2 && number != 6);
}

}  // namespace tilerise::model
