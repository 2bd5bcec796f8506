#pragma once

#include <nlohmann/json.hpp>

namespace rt {
class World;
}

namespace tilerise::host {

// Everything the interface shows, for tests of layout and texts and for a
// look at a screen by hand. Rectangles are in picture pixels with the origin at
// the top-left ({"x","y","w","h"}).
//
// {"screen":{"w","h"},"safe":{rect},"elements":[...]}: every visible label,
// image and button in drawing order (later ones on top), each
// {"path":"Canvas/Child/...","kind":"label"|"image"|"button","rect":{...},
//  "alpha":A} where alpha is its colour's times the view groups'; a label also
// has "text" (the markup resolved to plain text, a picture as U+FFFC) and
// "textRect" (where its laid-out text lands, measured with the installed text
// metrics); a button also has "screen" (as the press command names it) and
// "delivered" (whether a tap on its centre would press it now: the event
// system live, the button interactable and its plate the topmost hit there).
// An element counts as visible when it is active, enabled, covers some area
// and its alpha is above zero; a label only with some text.
nlohmann::ordered_json UiOnPicture(rt::World& world, int pictureHeight);

// [{"cell":[col,row],"number":n,"rect":{...}}] for every board cell that has
// a tile: the rectangle the tile's block covers on screen, wherever the tile
// is now (falling, flying or at rest). [] without a board.
nlohmann::ordered_json CellRectsOnPicture(rt::World& world, int pictureHeight);

}  // namespace tilerise::host
