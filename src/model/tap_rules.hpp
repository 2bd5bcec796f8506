#pragma once

#include <vector>

namespace tilerise::model {

// Whether a tap on a tile showing `number` counts. The biggest number among
// the active tiles cannot be raised by a tap (also when several tiles share
// it); while the tutorial runs, neither can a 2 or a 6, so each lesson has one
// tile to tap. A refused tap costs nothing.
bool AcceptsTap(int number, const std::vector<int>& activeNumbers, bool tutorialDone);

}  // namespace tilerise::model
