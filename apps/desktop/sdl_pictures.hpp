#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace tilerise::desktop {

// The pictures the interface names, drawn once at start-up as white shapes (the
// draw list tints them), except the energy icon, which keeps its own colour since
// inline sprites draw untinted, and the game's mark ("logo") and the buildings,
// drawn in their own colours. A name with no drawing of its own is flat white.
// Plates that must keep their shape at any size (button, card, background) are
// not stretched from these: the renderer draws them at their size, cutting
// round corners from the "disc".
SDL_Texture* MakePicture(SDL_Renderer* renderer, const std::string& name);
// The same in two steps: the pixels alone, which touch no renderer (any thread
// may paint them), then the texture made from them (the surface is freed).
SDL_Surface* PaintPicture(const std::string& name);
SDL_Texture* PictureTexture(SDL_Renderer* renderer, SDL_Surface* surface);

// The building designs' pictures, named as the designs are (they keep their own
// colours, like the game's mark).
const std::vector<std::string>& BuildingPictureNames();

}  // namespace tilerise::desktop
