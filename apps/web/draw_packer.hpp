#pragma once

#include <string>
#include <vector>

#include "platform/render/draw_list.hpp"

namespace tilerise::web {

// The draw list as one block of numbers and one of UTF-8 bytes, so the page's
// rasteriser gets a whole frame in a single call instead of one per triangle.
//
// Numbers (32-bit floats; counts and offsets stay exact below 2^24):
//   width, height, clear r, g, b, a, command count, then per command:
//   0 Triangles: vertex count n, then n × (x, y, r, g, b, a)
//   1 Image:     name offset, name length, tint r, g, b, a,
//                4 × (x, y, u, v, r, g, b, a) in the order bl, br, tr, tl
//   2 Text:      text offset, text length, origin x, origin y, size, r, g, b, a
// Offsets and lengths count bytes of the byte block. Positions keep the list's
// pixels (origin at the bottom-left); the page flips them.
struct PackedFrame {
    std::vector<float> numbers;
    std::string bytes;
};

enum class PackedKind { Triangles = 0, Image = 1, Text = 2 };

// Clears `out` and reuses its storage. Triangle lists drop a trailing partial
// triangle, images without four corners and empty texts are left out, as the
// desktop leaves them undrawn.
void PackDrawList(const rt::DrawList& list, PackedFrame& out);

// Whether two packed frames are the same picture, byte for byte: a frame that
// equals the one on the canvas need not be drawn again.
bool SamePicture(const PackedFrame& a, const PackedFrame& b);

}  // namespace tilerise::web
