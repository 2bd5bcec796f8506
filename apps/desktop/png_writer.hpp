#pragma once

#include <functional>
#include <string>

namespace tilerise::desktop {

// Fills one row of the picture, top first: width * 4 bytes of 8-bit RGBA. False
// with *error when the row cannot be had.
using PngRowSource = std::function<bool(int y, unsigned char* rgba, std::string* error)>;

// Writes a width x height RGBA picture as a PNG file (8-bit RGBA, zlib, no
// filter), row by row as the source hands them over: one row and one
// compression buffer in memory at a time, never the whole picture. A picture
// library would pull a dozen image formats into the game for the one screenshot
// it writes; zlib is linked already. False with *error on failure.
bool WritePng(int width, int height, const PngRowSource& rows, const std::string& path,
              std::string* error);

}  // namespace tilerise::desktop
