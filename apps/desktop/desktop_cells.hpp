#pragma once

#include <ostream>

namespace tilerise::desktop {

// One JSON line per board cell: its column and row (from the bottom-left), its
// number and the picture pixel (origin top-left) near the far left corner
// of its block's top face, where neither the label nor the building covers it.
// For tests that check the board on screen.
void DumpCells(std::ostream& out, int pictureHeight);

}  // namespace tilerise::desktop
