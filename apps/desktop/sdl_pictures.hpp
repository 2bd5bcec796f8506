#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/render/vector_picture.hpp"

namespace tilerise::desktop {

// The pictures the interface names, drawn once at start-up as white shapes (the
// draw list tints them), except the energy icon, which keeps its own colour since
// inline sprites draw untinted. A name with no drawing of its own is flat white
// (the game's mark and the buildings come from the runtime's picture table).
// Plates that must keep their shape at any size (button, card, background) are
// not stretched from these: the renderer draws each at its size on the screen.
SDL_Texture* MakePicture(SDL_Renderer* renderer, const std::string& name);
// The same in two steps: the pixels alone, which touch no renderer (any thread
// may paint them), then the texture made from them (the surface is freed).
SDL_Surface* PaintPicture(const std::string& name);
SDL_Texture* PictureTexture(SDL_Renderer* renderer, SDL_Surface* surface);

// A picture of the runtime's table (the building designs among them), in its
// own colours: the same shapes the page draws, size x size pixels (by default
// the interface pictures' size).
SDL_Texture* MakePicture(SDL_Renderer* renderer, const rt::VectorPicture& picture, int size = 0);

// A texture of the surface's pixels and format. On SDL's software renderer it
// is a streaming one, so that the desktop can read its pixels in place to copy
// them itself (see picture_copy.hpp); elsewhere SDL_CreateTextureFromSurface's.
SDL_Texture* TextureOf(SDL_Renderer* renderer, SDL_Surface* surface);

}  // namespace tilerise::desktop
