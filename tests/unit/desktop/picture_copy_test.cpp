// The desktop copies its labels, plates and pictures onto the window's pixels
// itself: for the same picture, tint, fade, place and clip it must leave
// exactly the pixels SDL_RenderCopy leaves on SDL's software renderer. Each
// case copies random pictures both ways over the same noisy window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "picture_copy.hpp"

namespace tilerise::desktop {
namespace {

constexpr int kWidth = 90;
constexpr int kHeight = 70;

struct Case {
    std::string name;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    bool tint = false;
    bool fade = false;
    bool clipped = false;
    bool plate = false;  // one colour inside, soft at the left and right edges
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

SDL_Surface* Noise(int w, int h, Uint32 format, std::mt19937& rng) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            Uint32 p = rng();
            // Pictures are mostly clear or solid, with soft edges between.
            const int k = kind(rng);
            if (k == 0) p &= 0x00FFFFFFu;
            if (k == 1) p |= 0xFF000000u;
            row[x] = p;
        }
    }
    return s;
}

class PictureCopy : public ::testing::TestWithParam<Case> {};

TEST_P(PictureCopy, LeavesThePixelsSdlLeaves) {
    const Case& c = GetParam();
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> side(1, 40);
    std::uniform_int_distribution<int> place(-30, 80);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        SDL_Surface* theirs = Noise(kWidth, kHeight, SDL_PIXELFORMAT_RGB888, rng);
        SDL_Surface* ours = SDL_ConvertSurfaceFormat(theirs, SDL_PIXELFORMAT_RGB888, 0);
        SDL_Surface* picture = Noise(side(rng), side(rng), c.format, rng);
        if (c.plate) {
            const Uint32 inside = rng() | 0xFF000000u;
            for (int y = 0; y < picture->h; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
                                                      y * picture->pitch);
                for (int x = 1; x + 1 < picture->w; ++x)
                    row[x] = inside;
            }
        }
        SDL_Color mod{255, 255, 255, 255};
        if (c.tint)
            mod = SDL_Color{static_cast<Uint8>(byte(rng)), static_cast<Uint8>(byte(rng)),
                            static_cast<Uint8>(byte(rng)), 255};
        if (c.fade) mod.a = static_cast<Uint8>(byte(rng));
        SDL_Rect clip{0, 0, kWidth, kHeight};
        if (c.clipped) clip = SDL_Rect{place(rng) / 2, place(rng) / 2, side(rng), side(rng)};
        const SDL_Rect dst{place(rng), place(rng), picture->w, picture->h};

        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(theirs);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, picture);
        ASSERT_NE(texture, nullptr) << SDL_GetError();
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(texture, mod.a);
        if (c.clipped) SDL_RenderSetClipRect(sdl, &clip);
        SDL_RenderCopy(sdl, texture, nullptr, &dst);
        SDL_RenderFlush(sdl);
        const PictureView view{picture->pixels, picture->pitch, picture->w, picture->h,
                               picture->format->format};
        ASSERT_TRUE(CopyPicture(ours, clip, view, dst.x, dst.y, mod));

        size_t differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto* a = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(theirs->pixels) +
                                                            y * theirs->pitch);
            const auto* b = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(ours->pixels) +
                                                            y * ours->pitch);
            // The top byte of a window's pixel is padding, never shown.
            for (int x = 0; x < kWidth; ++x)
                differing += ((a[x] ^ b[x]) & 0x00FFFFFFu) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(ours);
    }
}

const Case kCases[] = {
    {"Plain", SDL_PIXELFORMAT_ARGB8888, false, false, false},
    {"Tinted", SDL_PIXELFORMAT_ARGB8888, true, false, false},
    {"Faded", SDL_PIXELFORMAT_ARGB8888, false, true, false},
    {"TintedFadedClipped", SDL_PIXELFORMAT_ARGB8888, true, true, true},
    {"OtherChannelOrderPlain", SDL_PIXELFORMAT_ABGR8888, false, false, false},
    {"OtherChannelOrderTinted", SDL_PIXELFORMAT_ABGR8888, true, false, true},
    {"OtherChannelOrderFaded", SDL_PIXELFORMAT_ABGR8888, true, true, false},
    {"FadedPlates", SDL_PIXELFORMAT_ABGR8888, true, true, false, true},
    {"FadedPlatesClipped", SDL_PIXELFORMAT_ARGB8888, false, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Desktop, PictureCopy, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return p.param.name; });

TEST(PictureCopy, LeavesOtherFormatsToSdl) {
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
    const SDL_Rect clip{0, 0, 8, 8};
    const PictureView view{picture->pixels, picture->pitch, picture->w, picture->h,
                           picture->format->format};
    EXPECT_FALSE(CopyPicture(window, clip, view, 0, 0, SDL_Color{255, 255, 255, 255}));
    SDL_FreeSurface(picture);
    SDL_FreeSurface(window);
}

}  // namespace
}  // namespace tilerise::desktop
