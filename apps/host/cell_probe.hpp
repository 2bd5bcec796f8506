#pragma once

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

namespace tilerise::host {

// Points on a block's top face, in world units from the face's centre.
// The centre is where a tap lands on the tile.
inline constexpr glm::vec2 kFaceCentre{0.0f, 0.0f};
// Near the far left corner, where neither the number nor the building covers
// the tile's own colour.
inline constexpr glm::vec2 kFaceClearCorner{-0.34f, 0.34f};

// [{"cell":[col,row],"number":n,"x":..,"y":..}] for every tile on the board:
// column and row counted from the bottom-left, the point `onFace` of its block's
// top face in picture pixels with the origin at the top-left. [] without a board.
// For tests that tap tiles and read the board on screen.
nlohmann::ordered_json CellsOnPicture(int pictureHeight, glm::vec2 onFace);

}  // namespace tilerise::host
