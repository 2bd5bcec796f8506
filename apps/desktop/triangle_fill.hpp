#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

namespace tilerise::desktop {

// Untextured triangles (one colour per corner) drawn straight into a window's
// pixels, the same pixels SDL's software renderer draws for the same
// SDL_RenderGeometry call, in a fraction of its time: SDL walks every
// triangle's bounding box pixel by pixel and blends a translucent one through
// a surface of its own, made and freed for each triangle; this walks each row's
// span only and blends in place.
//
// Only 32-bit pixels without alpha, red in the third byte (SDL's RGB888, what a
// window on this desktop has) are drawn; FillCan says so beforehand.
bool FillCan(const SDL_Surface* surface);

// a * x / 255 rounded down for every pair of bytes ([a][x]): SDL's blends
// divide by 255 several times a pixel; its fillers look the quotient up.
using ScaledBytes = std::array<std::array<uint8_t, 256>, 256>;
const ScaledBytes& TimesOver255();

// `n` window pixels each keeping keep / 255 of every channel (rounded down),
// plus `add` (a colour already scaled, packed as the window's): one blend
// colour over a run, two channels to a multiply.
void BlendRun(uint32_t* p, int n, unsigned keep, uint32_t add);

// Draws triangles of `vertices` as SDL_RenderGeometry does with no texture,
// the renderer's blend mode BLEND or (`blend` false) NONE, into `surface`
// within `clip`: `count` corners taken in turn, or, with `indices`, `count`
// indices into them. Returns false, having drawn nothing, for what it does not
// draw alike (a corner far outside the window): the caller hands those to SDL.
bool FillTriangles(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Vertex* vertices,
                   int count, bool blend, const int* indices = nullptr);

}  // namespace tilerise::desktop
