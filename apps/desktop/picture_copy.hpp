#pragma once

#include <SDL.h>

namespace tilerise::desktop {

// A picture copied pixel for pixel onto the window's pixels, tinted, faded and
// blended, the same pixels SDL's software renderer leaves for SDL_RenderCopy
// of a texture made from it (blend mode BLEND, colour and alpha mod `mod`)
// at whole pixels: SDL takes a tinted copy through its general per-pixel
// blitter, a division per channel and a branch on the copy's flags per pixel.
//
// `picture` holds ARGB8888 or ABGR8888 pixels (a texture made from it keeps
// that format on SDL's software renderer); the window's are FillCan's (32-bit,
// no alpha). Returns false, having drawn nothing, for any other picture.
struct PictureView {
    const void* pixels = nullptr;
    int pitch = 0;
    int w = 0;
    int h = 0;
    Uint32 format = 0;
};
bool CopyPicture(SDL_Surface* window, const SDL_Rect& clip, const PictureView& picture, int x,
                 int y, SDL_Color mod);

}  // namespace tilerise::desktop
