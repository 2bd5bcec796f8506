// The desktop's rasteriser keeps what it painted for later frames. Each case
// draws a run of frames with one renderer kept from frame to frame and, beside
// it, each frame with a renderer made for that frame alone: the kept one must
// show exactly the pixels the new one draws, whatever changed in between.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdl_renderer.hpp"
#include "sdl_text.hpp"
#include "ttf_library.hpp"

namespace tilerise::desktop {
namespace {

struct Frame {
    int width = 120;
    int height = 200;
    glm::vec4 tint{1, 1, 1, 1};  // the backdrop's
    glm::vec4 clear{0.1f, 0.2f, 0.3f, 1};
    float shift = 0;  // how far the triangles have moved, pixels
    float fade = 1;   // the second triangle's alpha
    std::string label = "12";
    bool forget = false;  // the window lost its pictures first
    float spark = 30;     // a small picture's height, pixels
    // Only some of the window is drawn again (SDL's software renderer keeps
    // the window's pixels): checked where it must be.
    bool part = false;
    float veil = 0;           // a flat quad over the whole window, its alpha; 0: none
    std::string over = "ok";  // a label over the veil
};

struct Case {
    std::string name;
    std::vector<Frame> frames;
};

rt::DrawCommand Quad(rt::DrawCommand::Kind kind, const std::string& texture, glm::vec2 lo,
                     glm::vec2 hi, glm::vec4 color) {
    rt::DrawCommand c;
    c.kind = kind;
    c.texture = texture;
    c.color = color;
    c.vertices = {{{lo.x, lo.y}, color, {0, 0}},
                  {{hi.x, lo.y}, color, {1, 0}},
                  {{hi.x, hi.y}, color, {1, 1}},
                  {{lo.x, hi.y}, color, {0, 1}}};
    return c;
}

rt::DrawList ListOf(const Frame& f) {
    rt::DrawList list;
    list.width = f.width;
    list.height = f.height;
    list.clearColor = f.clear;
    const auto w = static_cast<float>(f.width);
    const auto h = static_cast<float>(f.height);
    list.commands.push_back(
        Quad(rt::DrawCommand::Kind::Image, "background", {0, 0}, {w, h}, f.tint));
    // A translucent card the tiles move over, copied at its own size.
    list.commands.push_back(
        Quad(rt::DrawCommand::Kind::Image, "card", {6, 30}, {114, 150}, {0.9f, 0.9f, 1.0f, 0.35f}));
    // A solid block and a fading one over it, as a tile's faces come.
    rt::DrawCommand tris;
    tris.kind = rt::DrawCommand::Kind::Triangles;
    const glm::vec4 solid{0.9f, 0.5f, 0.1f, 1.0f};
    const glm::vec4 faded{0.2f, 0.8f, 0.4f, f.fade};
    const float x = 10.3f + f.shift;
    const float y = 40.6f + 0.5f * f.shift;
    for (const auto& [p, c] :
         std::vector<std::pair<glm::vec2, glm::vec4>>{{{x, y}, solid},
                                                      {{x + 50.0f, y + 4.0f}, solid},
                                                      {{x + 20.0f, y + 60.0f}, solid},
                                                      {{x + 15.0f, y + 10.0f}, faded},
                                                      {{x + 70.0f, y + 30.0f}, faded},
                                                      {{x + 30.0f, y + 80.0f}, faded}})
        tris.vertices.push_back({p, c, {0, 0}});
    list.commands.push_back(tris);
    rt::DrawCommand text;
    text.kind = rt::DrawCommand::Kind::Text;
    text.text = f.label;
    text.size = 20.0f;
    text.origin = {x + 10.0f, y + 20.0f};
    list.commands.push_back(text);
    // A label at a size between the font's steps is a scaled copy.
    text.text = "x" + f.label;
    text.size = 21.3f;
    text.origin = {x + 30.0f, y + 50.0f};
    list.commands.push_back(text);
    list.commands.push_back(Quad(rt::DrawCommand::Kind::Image, "spark", {60, f.spark},
                                 {76, f.spark + 16}, {1, 1, 0.8f, 0.9f}));
    list.commands.push_back(Quad(rt::DrawCommand::Kind::Image, "button", {20, h - 50},
                                 {100, h - 20}, {0.3f, 0.6f, 1.0f, 1.0f}));
    if (f.veil > 0) {
        list.commands.push_back(
            Quad(rt::DrawCommand::Kind::Image, "", {0, 0}, {w, h}, {0.0f, 0.0f, 0.1f, f.veil}));
        // Drawn over the veil: a label of the screen coming in.
        rt::DrawCommand over;
        over.kind = rt::DrawCommand::Kind::Text;
        over.text = f.over;
        over.size = 16.0f;
        over.origin = {40.0f, 0.5f * h};
        list.commands.push_back(over);
    }
    return list;
}

std::vector<Uint32> Pixels(SDL_Renderer* renderer, int w, int h) {
    std::vector<Uint32> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
    return out;
}

class KeptFrames : public ::testing::TestWithParam<Case> {
  protected:
    static void SetUpTestSuite() {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        std::string why;
        const TtfLibrary* ttf = TtfLibrary::Get(&why);
        ASSERT_NE(ttf, nullptr) << why;
        ASSERT_EQ(ttf->init(), 0) << TTF_GetError();
    }
    static void TearDownTestSuite() {
        if (const TtfLibrary* ttf = TtfLibrary::Get()) ttf->quit();
        SDL_Quit();
    }
};

TEST_P(KeptFrames, ShowWhatAFreshRendererDraws) {
    auto fonts = std::make_shared<FontSet>(TILERISE_ASSETS_DIR "/fonts/DejaVuSans-Bold.ttf");
    const Frame& first = GetParam().frames.front();
    SDL_Window* kept = SDL_CreateWindow("kept", 0, 0, first.width, first.height, 0);
    SDL_Window* fresh = SDL_CreateWindow("fresh", 0, 0, first.width, first.height, 0);
    ASSERT_NE(kept, nullptr) << SDL_GetError();
    ASSERT_NE(fresh, nullptr) << SDL_GetError();
    SDL_Renderer* keptSdl = SDL_CreateRenderer(kept, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(keptSdl, nullptr) << SDL_GetError();
    auto keptRenderer = std::make_unique<SdlRenderer>(keptSdl, fonts);
    int index = 0;
    for (const Frame& f : GetParam().frames) {
        SCOPED_TRACE("frame " + std::to_string(index++));
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(kept, &w, &h);
        if (w != f.width || h != f.height) {
            SDL_SetWindowSize(kept, f.width, f.height);
            SDL_SetWindowSize(fresh, f.width, f.height);
            // The software renderer takes the new size from the window's event.
            SDL_PumpEvents();
        }
        if (f.forget) keptRenderer->Forget();
        const rt::DrawList list = ListOf(f);
        keptRenderer->Draw(list);
        SDL_RenderPresent(keptSdl);
        SDL_Renderer* freshSdl = SDL_CreateRenderer(fresh, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(freshSdl, nullptr) << SDL_GetError();
        {
            SdlRenderer once(freshSdl, fonts);
            once.Draw(list);
        }
        int kw = 0, kh = 0, fw = 0, fh = 0;
        SDL_GetRendererOutputSize(keptSdl, &kw, &kh);
        SDL_GetRendererOutputSize(freshSdl, &fw, &fh);
        ASSERT_EQ(kw, f.width);
        ASSERT_EQ(fw, f.width);
        ASSERT_EQ(kh, fh);
        const std::vector<Uint32> a = Pixels(keptSdl, kw, kh);
        const std::vector<Uint32> b = Pixels(freshSdl, fw, fh);
        SDL_DestroyRenderer(freshSdl);
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i)
            differing += a[i] != b[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "pixels differ of " << a.size();
        if (f.part) {
            EXPECT_LT(keptRenderer->LastDrawnShare(), 1.0f);
        }
    }
    keptRenderer.reset();
    SDL_DestroyRenderer(keptSdl);
    SDL_DestroyWindow(kept);
    SDL_DestroyWindow(fresh);
}

Frame With(void (*change)(Frame&)) {
    Frame f;
    change(f);
    return f;
}

const Case kCases[] = {
    {"Still", {Frame{}, Frame{}, Frame{}}},
    {"BackdropTintChanges",
     {Frame{}, Frame{}, With([](Frame& f) {
          f.tint = {0.5f, 0.6f, 0.7f, 1};
      }),
      With([](Frame& f) {
          f.tint = {0.5f, 0.6f, 0.7f, 1};
      }),
      Frame{}}},
    {"BackdropFadesIn",
     {With([](Frame& f) { f.tint.w = 0.2f; }), With([](Frame& f) { f.tint.w = 0.2f; }),
      With([](Frame& f) { f.tint.w = 0.6f; }), Frame{}, Frame{}}},
    {"ClearColourChanges",
     {Frame{}, Frame{}, With([](Frame& f) {
          f.clear = {0.8f, 0.1f, 0.1f, 1};
      }),
      With([](Frame& f) {
          f.clear = {0.8f, 0.1f, 0.1f, 1};
      })}},
    {"WindowResizes",
     {Frame{}, Frame{}, With([](Frame& f) { f.width = 160; }),
      With([](Frame& f) { f.width = 160; }), With([](Frame& f) { f.height = 150; }),
      With([](Frame& f) { f.height = 150; })}},
    {"TrianglesMoveAndFade",
     {Frame{}, With([](Frame& f) {
          f.shift = 0.4f;
          f.part = true;
      }),
      With([](Frame& f) {
          f.shift = 1.7f;
          f.part = true;
      }),
      With([](Frame& f) {
          f.shift = 9.2f;
          f.fade = 0.5f;
      }),
      With([](Frame& f) {
          f.shift = 9.2f;
          f.fade = 0.0f;
      }),
      Frame{}}},
    // Over the button and across the scaled label, through the pixels around them.
    {"TrianglesCrossThePictures",
     {Frame{}, With([](Frame& f) { f.shift = 25.0f; }), With([](Frame& f) { f.shift = 51.5f; }),
      With([](Frame& f) { f.shift = 77.0f; }), With([](Frame& f) { f.shift = 103.3f; }),
      With([](Frame& f) { f.shift = 12.0f; })}},
    {"ASmallPictureFlies",
     {Frame{}, With([](Frame& f) {
          f.spark = 34.5f;
          f.part = true;
      }),
      With([](Frame& f) {
          f.spark = 52.2f;
          f.part = true;
      }),
      With([](Frame& f) { f.spark = 150.0f; }), With([](Frame& f) { f.spark = 185.0f; })}},
    {"LabelChanges",
     {Frame{}, With([](Frame& f) {
          f.label = "24";
          f.part = true;
      }),
      With([](Frame& f) { f.label = "48"; }), Frame{}}},
    // Kept under the veil while the scene stands still, drawn again as it moves.
    {"VeilFadesOverTheScene",
     {With([](Frame& f) { f.veil = 0.1f; }), With([](Frame& f) { f.veil = 0.3f; }),
      With([](Frame& f) { f.veil = 0.5f; }), With([](Frame& f) {
          f.veil = 0.6f;
          f.shift = 5.0f;
      }),
      With([](Frame& f) {
          f.veil = 0.7f;
          f.shift = 5.0f;
          f.label = "24";
      }),
      With([](Frame& f) {
          f.veil = 0.8f;
          f.shift = 5.0f;
          f.tint = {0.5f, 0.6f, 0.7f, 1};
      }),
      With([](Frame& f) {
          f.veil = 0.9f;
          f.shift = 5.0f;
          f.forget = true;
      }),
      With([](Frame& f) {
          f.veil = 0.9f;
          f.shift = 5.0f;
          f.width = 150;
      }),
      With([](Frame& f) { f.shift = 5.0f; }), With([](Frame& f) { f.veil = 0.4f; })}},
    // Drawn again over what was kept of the last frames, only where they changed.
    {"OverAKeptScene",
     {Frame{}, With([](Frame& f) { f.veil = 0.5f; }), With([](Frame& f) {
          f.veil = 0.5f;
          f.over = "no";
          f.part = true;
      }),
      With([](Frame& f) {
          f.veil = 0.6f;
          f.over = "no";
      }),
      With([](Frame& f) {
          f.veil = 0.6f;
          f.over = "on";
          f.part = true;
      }),
      With([](Frame& f) {
          f.veil = 0.6f;
          f.shift = 3.0f;
      }),
      With([](Frame& f) {
          f.veil = 0.7f;
          f.shift = 3.0f;
      }),
      With([](Frame& f) {
          f.veil = 0.7f;
          f.shift = 3.0f;
          f.over = "12";
          f.part = true;
      })}},
    {"PicturesForgotten",
     {Frame{}, Frame{}, With([](Frame& f) { f.forget = true; }), Frame{},
      With([](Frame& f) { f.forget = true; })}},
};

INSTANTIATE_TEST_SUITE_P(Desktop, KeptFrames, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace tilerise::desktop
