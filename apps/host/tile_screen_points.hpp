#pragma once

#include <vector>

#include <glm/vec2.hpp>

namespace tilerise::host {

// Where a tile of the board is drawn: for the front-ends' test probes, which
// tap tiles and read their colours on screen.
struct TileOnScreen {
    int column = 0;  // from the left, counted over the board's distinct node columns
    int row = 0;     // from the bottom
    int number = 0;
    glm::vec2 screen{0, 0};  // pixels, origin bottom-left
};

// Every tile on a node, with the screen point of its block's top face at
// `offset` (world units from the face's centre). Empty without a board or a camera.
std::vector<TileOnScreen> TileScreenPoints(glm::vec2 offset = {0, 0});

}  // namespace tilerise::host
