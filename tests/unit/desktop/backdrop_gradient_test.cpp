// The backdrop's gradient filled row by row must leave exactly the pixels SDL's
// own blended fill of the whole quad leaves, at every window size, under a
// translucent tint and inside a clip (a frame drawn again only in part).
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl_renderer.hpp"

namespace tilerise::desktop {
namespace {

struct GradientCase {
    std::string name;
    int width = 540;
    int height = 960;
    SDL_Color top{0x1F, 0x31, 0x60, 0xFF};
    SDL_Color bottom{0x0E, 0x16, 0x30, 0xFF};
    SDL_Color clear{0x17, 0x24, 0x45, 0xFF};
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
};

std::vector<Uint32> Fill(const GradientCase& c, bool byRows) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_RGB888);
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    if (surface == nullptr) return {};
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    std::vector<Uint32> out(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
    if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, c.clear.r, c.clear.g, c.clear.b, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        if (c.clipped) SDL_RenderSetClipRect(renderer, &c.clip);
        const auto w = static_cast<float>(c.width);
        const auto h = static_cast<float>(c.height);
        const SDL_Vertex corners[4] = {{{0, 0}, c.top, {0, 0}},
                                       {{w, 0}, c.top, {0, 0}},
                                       {{w, h}, c.bottom, {0, 0}},
                                       {{0, h}, c.bottom, {0, 0}}};
        FillDownwardGradient(renderer, corners, c.width, c.height, byRows);
        // What is drawn next over it must find the renderer as it was.
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer, &mode);
        EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
        EXPECT_EQ(SDL_RenderIsClipEnabled(renderer), c.clipped ? SDL_TRUE : SDL_FALSE);
        SDL_RenderSetClipRect(renderer, nullptr);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                                       c.width * 4),
                  0)
            << SDL_GetError();
        SDL_DestroyRenderer(renderer);
    }
    SDL_FreeSurface(surface);
    return out;
}

class BackdropGradient : public ::testing::TestWithParam<GradientCase> {};

TEST_P(BackdropGradient, ByRowsIsSdlsOwnFill) {
    const std::vector<Uint32> whole = Fill(GetParam(), false);
    const std::vector<Uint32> rows = Fill(GetParam(), true);
    ASSERT_EQ(whole.size(), rows.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differing += whole[i] != rows[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "pixels differ of " << whole.size();
    // Not a flat fill that happens to agree: the rows do change downwards.
    const GradientCase& c = GetParam();
    SDL_Rect area{0, 0, c.width, c.height};
    if (c.clipped) {
        ASSERT_TRUE(SDL_IntersectRect(&c.clip, &area, &area));
    }
    const auto at = [&](int x, int y) {
        return rows[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)];
    };
    EXPECT_NE(at(area.x, area.y), at(area.x, area.y + area.h - 1));
}

GradientCase Sized(std::string name, int width, int height) {
    GradientCase c;
    c.name = std::move(name);
    c.width = width;
    c.height = height;
    return c;
}

GradientCase Translucent() {
    GradientCase c = Sized("TranslucentOverTheClearColour", 390, 844);
    c.top.a = c.bottom.a = 90;
    c.clear = SDL_Color{0xC0, 0x20, 0x10, 0xFF};
    return c;
}

GradientCase Clipped(std::string name, SDL_Rect clip) {
    GradientCase c = Sized(std::move(name), 540, 960);
    c.clipped = true;
    c.clip = clip;
    return c;
}

GradientCase Steep() {
    GradientCase c = Sized("SteepColours", 333, 517);
    c.top = SDL_Color{0xFF, 0x00, 0x80, 0xFF};
    c.bottom = SDL_Color{0x00, 0xFF, 0x10, 0xFF};
    return c;
}

INSTANTIATE_TEST_SUITE_P(Desktop, BackdropGradient,
                         ::testing::Values(Sized("Portrait", 540, 960),
                                           Sized("SmallPhone", 390, 844),
                                           Sized("Landscape", 1280, 800),
                                           Sized("OddSize", 777, 1333), Sized("Tiny", 2, 3),
                                           Sized("OneColumn", 1, 40), Translucent(), Steep(),
                                           Clipped("InsideAClip", {37, 120, 211, 403}),
                                           Clipped("ClipOverTheEdge", {500, 900, 90, 90}),
                                           Clipped("ClipOneColumnWide", {60, 10, 1, 500})),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace tilerise::desktop
