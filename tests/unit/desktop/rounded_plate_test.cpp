#include "sdl_renderer.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/render/draw_list.hpp"
#include "platform/render/vector_picture.hpp"

namespace tilerise::desktop {
namespace {

struct Rgba {
    int r, g, b, a;
};

// SDL's own software renderer drawing into a surface we can read back: the
// rasteriser a desktop without a GPU uses, with no window at all.
class SoftwareCanvas : public ::testing::Test {
  protected:
    static constexpr int kWidth = 390;
    static constexpr int kHeight = 844;

    // Drawing the pictures takes a while: one canvas serves every case.
    static void SetUpTestSuite() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_ != nullptr) sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (sdl_ != nullptr) renderer_ = new SdlRenderer(sdl_, nullptr);
    }
    static void TearDownTestSuite() {
        delete renderer_;
        renderer_ = nullptr;
        if (sdl_ != nullptr) SDL_DestroyRenderer(sdl_);
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
        sdl_ = nullptr;
        surface_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(renderer_, nullptr) << SDL_GetError(); }

    // One plate, list pixels (origin bottom-left), over a dark clear colour.
    void DrawPlate(const std::string& name, float x0, float y0, float x1, float y1,
                   const glm::vec4& color) {
        rt::DrawList list;
        list.width = kWidth;
        list.height = kHeight;
        list.clearColor = {0.05f, 0.05f, 0.1f, 1.0f};
        rt::DrawCommand plate;
        plate.kind = rt::DrawCommand::Kind::Image;
        plate.texture = name;
        plate.color = color;
        plate.vertices = {{{x0, y0}, color, {0, 0}},
                          {{x1, y0}, color, {1, 0}},
                          {{x1, y1}, color, {1, 1}},
                          {{x0, y1}, color, {0, 1}}};
        list.commands.push_back(plate);
        renderer_->Draw(list);
        SDL_RenderPresent(sdl_);
    }

    // Screen pixels, origin top-left.
    static Rgba At(int x, int y) {
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const uint8_t* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static inline SDL_Surface* surface_ = nullptr;
    static inline SDL_Renderer* sdl_ = nullptr;
    static inline SdlRenderer* renderer_ = nullptr;
};

// A picture of the game's own, drawn smaller than the copy the renderer keeps
// by name, keeps its smooth edges: what lands on the screen is the picture
// rasterised at the size shown, pixel for pixel, not the kept copy sampled at
// the nearest pixel (which left the mark on the consent card stair-stepped).
TEST_F(SoftwareCanvas, AVectorPictureDrawnSmallIsRasterisedAtItsSize) {
    rt::VectorPicture dot{
        "test-dot",
        {{rt::PictureShape::Kind::Ellipse, {1, 1, 1, 1}, {0.5f, 0.5f, 0.4f, 0.3f}},
         {rt::PictureShape::Kind::Polygon, {0, 0, 0, 1}, {0.2f, 0.8f, 0.5f, 0.15f, 0.8f, 0.8f}}}};
    rt::VectorPictures::Register(dot);
    constexpr int kSide = 53;
    const float x0 = 40.0f, y0 = 500.0f;
    const glm::vec4 white{1, 1, 1, 1};
    DrawPlate("test-dot", x0, y0, x0 + kSide, y0 + kSide, white);
    rt::VectorPictures::Clear();
    const std::vector<uint8_t> want = rt::RasterisePicture(dot, kSide, 4);
    const int top = kHeight - static_cast<int>(y0) - kSide;
    const int left = static_cast<int>(x0);
    // Over the clear colour (0.05, 0.05, 0.1) as the blend would put it.
    const float clear[3] = {0.05f * 255.0f, 0.05f * 255.0f, 0.1f * 255.0f};
    int off = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const uint8_t* w = &want[static_cast<size_t>((y * kSide + x) * 4)];
            const float a = static_cast<float>(w[3]) / 255.0f;
            const Rgba got = At(left + x, top + y);
            const int channels[3] = {got.r, got.g, got.b};
            for (int k = 0; k < 3; ++k) {
                const float expected = static_cast<float>(w[k]) * a + clear[k] * (1.0f - a);
                if (std::abs(static_cast<float>(channels[k]) - expected) > 3.0f) ++off;
            }
        }
    }
    EXPECT_EQ(off, 0) << off << " channel values away from the picture at its size";
}

struct PlateCase {
    const char* name;
    float x0, y0, x1, y1;
    glm::vec4 color;
};

class PlateFill : public SoftwareCanvas, public ::testing::WithParamInterface<PlateCase> {};

// A plate is one even colour inside its rim: a row or column of it that comes
// out lighter or darker than the rest shows as a line across the plate.
TEST_P(PlateFill, IsEvenAcrossEveryRowAndColumnInsideItsRim) {
    const PlateCase& c = GetParam();
    DrawPlate(c.name, c.x0, c.y0, c.x1, c.y1, c.color);
    const int left = static_cast<int>(c.x0), right = static_cast<int>(c.x1);
    const int top = kHeight - static_cast<int>(c.y1), bottom = kHeight - static_cast<int>(c.y0);
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    // The button's darker bottom edge is its own band: read rows above it.
    const int bandBottom = std::string(c.name) == "button" ? midY : bottom;
    const Rgba centre = At(midX, midY);
    auto same = [&](const Rgba& p) {
        return std::abs(p.r - centre.r) <= 2 && std::abs(p.g - centre.g) <= 2 &&
               std::abs(p.b - centre.b) <= 2;
    };
    // Far enough inside that the round corners are left out of the row through the middle.
    for (int x = left + 3; x < right - 3; ++x) {
        const Rgba p = At(x, midY);
        EXPECT_TRUE(same(p)) << c.name << ": column " << x << " of " << left << ".." << right
                             << " is " << p.r << "," << p.g << "," << p.b << " against " << centre.r
                             << "," << centre.g << "," << centre.b;
    }
    for (int y = top + 3; y < bandBottom - 3; ++y) {
        const Rgba p = At(midX, y);
        EXPECT_TRUE(same(p)) << c.name << ": row " << y << " of " << top << ".." << bottom << " is "
                             << p.r << "," << p.g << "," << p.b;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SoftwareRenderer, PlateFill,
    ::testing::Values(
        // The tutorial's caption card and the reward card: light and dark, see-through.
        PlateCase{"card", 20.5f, 230.0f, 370.5f, 330.0f, {0.93f, 0.94f, 0.98f, 0.94f}},
        PlateCase{"card", 34.0f, 420.0f, 356.0f, 650.0f, {0.10f, 0.14f, 0.30f, 0.96f}},
        // An action button and a round plate as tall as it is wide.
        PlateCase{"button", 80.3f, 300.0f, 310.7f, 356.0f, {1.0f, 0.62f, 0.11f, 1.0f}},
        PlateCase{"button", 300.0f, 760.0f, 370.0f, 800.0f, {0.10f, 0.14f, 0.30f, 0.9f}}),
    [](const ::testing::TestParamInfo<PlateCase>& plate) {
        return std::string(plate.param.name) + std::to_string(plate.index);
    });

}  // namespace
}  // namespace tilerise::desktop
