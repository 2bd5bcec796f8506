#pragma once

#include <string>

namespace rt {
class World;
}

namespace tilerise::web {

// What the page's test and measurement object reads, as JSON text. Points are
// drawing pixels with the origin at the top-left (the page turns them into its
// CSS pixels).

// [{"cell":[col,row],"number":n,"x":..,"y":..}] for every tile on the board:
// column and row counted from the bottom-left, the point the centre of the
// block's top face, where a tap lands on the tile. [] without a board.
std::string CellsJson(int pictureHeight);

// [{"name","screen","x","y","w","h"}] for every active, interactable button:
// screen is the open screen's type name, "Consent" under the consent window,
// "InternetAvailabilityCheck" on the no-internet overlay, else "".
std::string ButtonsJson(rt::World& world, int pictureHeight);

// The game at a glance: scene, game state, taps left, score, best, level,
// tutorial done, open screens, biggest number.
std::string StateJson(rt::World& world);

}  // namespace tilerise::web
