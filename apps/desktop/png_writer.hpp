#pragma once

#include <string>

struct SDL_Surface;

namespace tilerise::desktop {

// Writes an RGBA surface as a PNG file (8-bit RGBA, zlib-compressed, no filter).
// A picture library would pull a dozen image formats into the game for the one
// screenshot it writes; zlib is linked already. False with *error on failure.
bool WritePng(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace tilerise::desktop
