// The desktop's own triangle filler stands in for SDL's software renderer on
// the window's pixels: for the same corners, colours, blend mode and clip it
// must leave exactly the pixels SDL leaves. Each case draws batches of random
// triangles both ways over the same noisy picture and compares every pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "triangle_fill.hpp"

namespace tilerise::desktop {
namespace {

constexpr int kWidth = 97;
constexpr int kHeight = 83;

struct Case {
    std::string name;
    bool blend = false;        // the renderer's blend mode BLEND, else NONE
    bool translucent = false;  // corners with alpha below 255
    bool gradient = false;     // a colour per corner, else one per triangle
    bool quads = false;        // upright rectangles as two triangles, as the list lays them
    bool clipped = false;      // drawn within a clip rectangle
    bool fractions = true;     // corners off whole pixels
    bool indexed = false;      // four corners a quad and an index list, as a picture's quad
};

struct Batch {
    std::vector<SDL_Vertex> corners;
    std::vector<int> indices;  // empty: the corners in turn
};

SDL_Color RandomColour(std::mt19937& rng, bool translucent) {
    std::uniform_int_distribution<int> byte(0, 255);
    const auto a = static_cast<Uint8>(translucent ? byte(rng) : 255);
    return SDL_Color{static_cast<Uint8>(byte(rng)), static_cast<Uint8>(byte(rng)),
                     static_cast<Uint8>(byte(rng)), a};
}

Batch MakeBatch(const Case& c, std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-15.0f, kWidth + 15.0f);
    std::uniform_real_distribution<float> y(-15.0f, kHeight + 15.0f);
    std::uniform_int_distribution<int> cells(0, 3);
    auto at = [&](float v) { return c.fractions ? v : static_cast<float>(static_cast<int>(v)); };
    Batch out;
    for (int t = 0; t < 12; ++t) {
        SDL_Color colour = RandomColour(rng, c.translucent);
        auto corner = [&](float px, float py) {
            SDL_Vertex v{};
            v.position = SDL_FPoint{at(px), at(py)};
            v.color = c.gradient ? RandomColour(rng, c.translucent) : colour;
            return v;
        };
        if (c.quads && cells(rng) != 0) {
            float x0 = x(rng), x1 = x(rng), y0 = y(rng), y1 = y(rng);
            if (x1 < x0) std::swap(x0, x1);
            if (y1 < y0) std::swap(y0, y1);
            // Corners from the bottom-left, counter-clockwise, as the draw list
            // lays out a quad, taken as triangles 0 1 2 and 0 2 3.
            const SDL_Vertex q[4] = {corner(x0, y1), corner(x1, y1), corner(x1, y0),
                                     corner(x0, y0)};
            const int first = static_cast<int>(out.corners.size());
            for (int k : {0, 1, 2, 0, 2, 3}) {
                if (c.indexed) {
                    out.indices.push_back(first + k);
                } else {
                    out.corners.push_back(q[k]);
                }
            }
            if (c.indexed) out.corners.insert(out.corners.end(), q, q + 4);
        } else {
            for (int k = 0; k < 3; ++k) {
                if (c.indexed) out.indices.push_back(static_cast<int>(out.corners.size()));
                out.corners.push_back(corner(x(rng), y(rng)));
            }
        }
    }
    return out;
}

SDL_Surface* NoisySurface(unsigned seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    std::mt19937 rng(seed);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kWidth; ++x)
            row[x] = rng() & 0x00FFFFFFu;
    }
    return s;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class TriangleFill : public ::testing::TestWithParam<Case> {};

TEST_P(TriangleFill, LeavesThePixelsSdlLeaves) {
    const Case& c = GetParam();
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        SDL_Surface* theirs = NoisySurface(static_cast<unsigned>(round));
        SDL_Surface* ours = NoisySurface(static_cast<unsigned>(round));
        ASSERT_TRUE(FillCan(ours));
        const Batch batch = MakeBatch(c, rng);
        const int* indices = c.indexed ? batch.indices.data() : nullptr;
        const int count = static_cast<int>(c.indexed ? batch.indices.size() : batch.corners.size());
        const int corners = static_cast<int>(batch.corners.size());
        SDL_Rect clip{0, 0, kWidth, kHeight};
        if (c.clipped) {
            std::uniform_int_distribution<int> d(-5, 40);
            clip = SDL_Rect{d(rng), d(rng), d(rng) + 20, d(rng) + 20};
        }
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(theirs);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(sdl, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        if (c.clipped) SDL_RenderSetClipRect(sdl, &clip);
        SDL_RenderGeometry(sdl, nullptr, batch.corners.data(), corners, indices,
                           c.indexed ? count : 0);
        SDL_RenderFlush(sdl);
        ASSERT_TRUE(FillTriangles(ours, clip, batch.corners.data(), count, c.blend, indices));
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
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(ours);
    }
}

const Case kCases[] = {
    {"Opaque", false, false, false, false, false, true},
    {"OpaqueGradients", false, false, true, false, false, true},
    {"OpaqueOnWholePixels", false, false, false, false, false, false},
    {"OpaqueQuads", false, false, false, true, false, true},
    {"OpaqueClipped", false, false, true, true, true, true},
    {"Blended", true, true, false, false, false, true},
    {"BlendedGradients", true, true, true, false, false, true},
    {"BlendedQuads", true, true, false, true, false, true},
    {"BlendedQuadsOnWholePixels", true, true, false, true, false, false},
    {"BlendedClipped", true, true, true, true, true, true},
    // Opaque corners under the blend mode, as the list's opaque faces come
    // when SDL is left to choose.
    {"OpaqueUnderBlend", true, false, true, true, false, true},
    {"IndexedQuads", true, true, false, true, false, true, true},
    {"IndexedGradientsClipped", true, false, true, true, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Desktop, TriangleFill, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return p.param.name; });

TEST(TriangleFill, LeavesFarCornersToSdl) {
    SDL_Surface* s = NoisySurface(1);
    SDL_Vertex v[3]{};
    v[1].position = SDL_FPoint{1.0e6f, 3.0f};
    v[2].position = SDL_FPoint{4.0f, 9.0f};
    const SDL_Rect clip{0, 0, kWidth, kHeight};
    EXPECT_FALSE(FillTriangles(s, clip, v, 3, false));
    v[1].position.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(FillTriangles(s, clip, v, 3, false));
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace tilerise::desktop
