#include "picture_copy.hpp"

#include <cstdint>

#include "triangle_fill.hpp"

namespace tilerise::desktop {
namespace {

const uint32_t* PictureRow(const PictureView& s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) +
                                             static_cast<ptrdiff_t>(y) * s.pitch);
}

uint32_t* WindowRow(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                       static_cast<ptrdiff_t>(y) * s->pitch);
}

// Where a picture's red and blue are: ARGB8888 (red in the third byte) or
// ABGR8888 (red in the first).
struct Layout {
    int red = 16;
    int blue = 0;
};

// Untinted ARGB8888: SDL's per-pixel alpha blit for matching channels, each
// share rounded down on its own and an opaque pixel copied with its alpha byte.
void PlainSame(uint32_t* d, const uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = s[i];
        const uint32_t a = p >> 24;
        if (a == 0) continue;
        if (a == 255) {
            d[i] = p;
            continue;
        }
        const uint32_t keep = 255 - a;
        const uint32_t q = d[i];
        const uint32_t r = ((((p >> 16) & 0xFF) * a) >> 8) + ((((q >> 16) & 0xFF) * keep) >> 8);
        const uint32_t g = ((((p >> 8) & 0xFF) * a) >> 8) + ((((q >> 8) & 0xFF) * keep) >> 8);
        const uint32_t b = (((p & 0xFF) * a) >> 8) + (((q & 0xFF) * keep) >> 8);
        const uint32_t x = ((255 * a) >> 8) + (((q >> 24) * keep) >> 8);
        d[i] = (x << 24) | (r << 16) | (g << 8) | b;
    }
}

// SDL's blend of one channel for pictures whose channels lie otherwise: the
// difference scaled by alpha, shifted down (rounding towards minus infinity).
uint32_t Towards(uint32_t src, uint32_t dst, uint32_t a) {
    const int d = static_cast<int>(dst);
    return static_cast<uint32_t>(d + (((static_cast<int>(src) - d) * static_cast<int>(a)) >> 8));
}

// Untinted ABGR8888: SDL's general per-pixel alpha blit, an opaque pixel copied.
void PlainSwapped(uint32_t* d, const uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = s[i];
        const uint32_t a = p >> 24;
        if (a == 0) continue;
        if (a == 255) {
            d[i] = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
            continue;
        }
        const uint32_t q = d[i];
        const uint32_t r = Towards(p & 0xFF, (q >> 16) & 0xFF, a);
        const uint32_t g = Towards((p >> 8) & 0xFF, (q >> 8) & 0xFF, a);
        const uint32_t b = Towards((p >> 16) & 0xFF, q & 0xFF, a);
        d[i] = (r << 16) | (g << 8) | b;
    }
}

// Tinted or faded: SDL's general blit. The tint and fade scale the picture's
// channels (divided by 255 rounding down), the colour is premultiplied by the
// alpha unless opaque, and the window keeps (255 - alpha) / 255 of its own
// (all of it under a clear pixel, none under an opaque one).
void Tinted(uint32_t* d, const uint32_t* s, int n, SDL_Color mod, Layout at) {
    const ScaledBytes& times = TimesOver255();
    const auto& tintR = times[mod.r];
    const auto& tintG = times[mod.g];
    const auto& tintB = times[mod.b];
    const auto& fade = times[mod.a];
    for (int i = 0; i < n; ++i) {
        const uint32_t p = s[i];
        const uint32_t a = fade[p >> 24];
        // Clear: the window keeps 255 / 255 of its own, unchanged.
        if (a == 0) continue;
        const uint32_t r = tintR[(p >> at.red) & 0xFF];
        const uint32_t g = tintG[(p >> 8) & 0xFF];
        const uint32_t b = tintB[(p >> at.blue) & 0xFF];
        if (a == 255) {
            d[i] = (r << 16) | (g << 8) | b;
            continue;
        }
        const auto& own = times[a];
        // A plate's inside is one pixel over and over: blended as a run.
        int run = 1;
        while (i + run < n && s[i + run] == p)
            ++run;
        if (run >= 4) {
            BlendRun(d + i, run, 255 - a, (own[r] << 16) | (own[g] << 8) | own[b]);
            i += run - 1;
            continue;
        }
        const auto& keep = times[255 - a];
        const uint32_t q = d[i];
        const uint32_t nr = own[r] + keep[(q >> 16) & 0xFF];
        const uint32_t ng = own[g] + keep[(q >> 8) & 0xFF];
        const uint32_t nb = own[b] + keep[q & 0xFF];
        d[i] = (nr << 16) | (ng << 8) | nb;
    }
}

}  // namespace

bool CopyPicture(SDL_Surface* window, const SDL_Rect& clip, const PictureView& picture, int x,
                 int y, SDL_Color mod) {
    if (!FillCan(window) || picture.pixels == nullptr) return false;
    const Uint32 format = picture.format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) return false;
    const bool swapped = format == SDL_PIXELFORMAT_ABGR8888;
    // SDL clips the copy to the window and its clip rectangle, the picture's
    // corner moving with the cut.
    const SDL_Rect whole{0, 0, window->w, window->h};
    SDL_Rect bounds{};
    if (!SDL_IntersectRect(&whole, &clip, &bounds)) return true;
    const SDL_Rect wanted{x, y, picture.w, picture.h};
    SDL_Rect r{};
    if (!SDL_IntersectRect(&wanted, &bounds, &r)) return true;
    const bool plain = (mod.r & mod.g & mod.b & mod.a) == 255;
    for (int row = 0; row < r.h; ++row) {
        const uint32_t* s = PictureRow(picture, r.y - y + row) + (r.x - x);
        uint32_t* d = WindowRow(window, r.y + row) + r.x;
        if (!plain) {
            Tinted(d, s, r.w, mod, swapped ? Layout{0, 16} : Layout{16, 0});
        } else if (swapped) {
            PlainSwapped(d, s, r.w);
        } else {
            PlainSame(d, s, r.w);
        }
    }
    return true;
}

}  // namespace tilerise::desktop
