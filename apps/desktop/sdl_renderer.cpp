#include "sdl_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/vector_picture.hpp"
#include "sdl_pictures.hpp"

namespace tilerise::desktop {
namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToColor(const glm::vec4& c) {
    return SDL_Color{Channel(c.x), Channel(c.y), Channel(c.z), Channel(c.w)};
}

// The list's y and v both grow upwards; SDL's grow downwards. Vertex colours
// already carry the command's tint.
SDL_Vertex ToVertex(const rt::DrawVertex& v, int height) {
    SDL_Vertex out;
    out.position = SDL_FPoint{v.position.x, static_cast<float>(height) - v.position.y};
    out.color = ToColor(v.color);
    out.tex_coord = SDL_FPoint{v.uv.x, 1.0f - v.uv.y};
    return out;
}

// The front-end's own pictures (the interface's, and the mote a burst flies);
// anything else draws flat.
const char* const kPictureNames[] = {"button", "card", "video", "hand", "icons:4", "spark", "disc"};

// Shapes drawn at the size they are shown (see sdl_pictures.hpp for the looks).
constexpr float kCardRadius = 0.045f;     // of the screen's shorter side
constexpr float kButtonEdge = 0.06f;      // the darker bottom edge, of the height
constexpr float kButtonEdgeShade = 0.7f;  // its colour against the plate's
constexpr float kSkylineAlpha = 0.08f;

// The background's colours: deep navy at the bottom, a little lighter at the top.
constexpr SDL_Color kBackdropBottom{0x0E, 0x16, 0x30, 0xFF};
constexpr SDL_Color kBackdropTop{0x1F, 0x31, 0x60, 0xFF};

// The skyline behind the board: buildings as (left, right, top), in fractions of
// the screen's width and height from the bottom-left; side by side, never
// overlapping, so the faint fill stays even.
struct Block {
    float x0, x1, top;
};
constexpr Block kSkyline[] = {{0.00f, 0.07f, 0.12f}, {0.07f, 0.12f, 0.22f}, {0.12f, 0.17f, 0.15f},
                              {0.17f, 0.24f, 0.30f}, {0.24f, 0.29f, 0.09f}, {0.29f, 0.35f, 0.26f},
                              {0.35f, 0.38f, 0.36f}, {0.38f, 0.45f, 0.18f}, {0.45f, 0.52f, 0.27f},
                              {0.52f, 0.56f, 0.11f}, {0.56f, 0.62f, 0.32f}, {0.62f, 0.67f, 0.20f},
                              {0.67f, 0.71f, 0.38f}, {0.71f, 0.78f, 0.14f}, {0.78f, 0.83f, 0.24f},
                              {0.83f, 0.89f, 0.10f}, {0.89f, 0.94f, 0.21f}, {0.94f, 1.00f, 0.13f}};

bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

SDL_Vertex Corner(float x, float y, SDL_Color c, float u, float v) {
    SDL_Vertex out;
    out.position = SDL_FPoint{x, y};
    out.color = c;
    out.tex_coord = SDL_FPoint{u, v};
    return out;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Each picture is drawn when a frame first shows it, not all before the first frame.
    for (const char* name : kPictureNames)
        drawable_.emplace(name);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [name, texture] : pictures_) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    for (auto& [key, text] : texts_)
        SDL_DestroyTexture(text.texture);
    for (auto& [size, texture] : plates_)
        SDL_DestroyTexture(texture);
    ForgetBackdrop();
}

void SdlRenderer::Draw(const rt::DrawList& list) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    width_ = width;
    height_ = height;
    const SDL_Color clear = ToColor(list.clearColor);
    clear_ = clear;
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    for (const rt::DrawCommand& command : list.commands) {
        switch (command.kind) {
            case rt::DrawCommand::Kind::Triangles:
                DrawTriangles(command, height);
                break;
            case rt::DrawCommand::Kind::Image:
                DrawImage(command, height);
                break;
            case rt::DrawCommand::Kind::Text:
                DrawText(command, height);
                break;
        }
    }
}

// Opaque triangles are drawn without blending: the same pixels, since an opaque
// colour blended over anything is itself, but SDL's software filler blends a
// triangle through a surface of its own the size of its bounding box, made,
// filled, blended and freed for every triangle. The painter's order is kept:
// each run of opaque or translucent triangles is drawn in turn.
void SdlRenderer::DrawTriangles(const rt::DrawCommand& command, int height) {
    const size_t n = command.vertices.size() / 3 * 3;
    if (n == 0) return;
    vertices_.clear();
    for (size_t i = 0; i < n; ++i)
        vertices_.push_back(ToVertex(command.vertices[i], height));
    auto opaque = [&](size_t t) {
        return vertices_[t].color.a == 255 && vertices_[t + 1].color.a == 255 &&
               vertices_[t + 2].color.a == 255;
    };
    for (size_t first = 0; first < n;) {
        const bool solid = opaque(first);
        size_t end = first + 3;
        while (end < n && opaque(end) == solid)
            end += 3;
        SDL_SetRenderDrawBlendMode(renderer_, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data() + first,
                           static_cast<int>(end - first), nullptr, 0);
        first = end;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// A rounded plate as one picture of its own size on the screen, copied pixel
// for pixel. Stitched from stretched slices, the software renderer left a row
// and a column between the slices unfilled: a thin line across every card and
// button. The picture is white coverage, tinted at the copy; edges on whole
// pixels stay crisp and only the corners are smoothed.
void SdlRenderer::DrawRounded(float x0, float y0, float x1, float y1, float r, SDL_Color c) {
    const int left = static_cast<int>(std::lround(x0));
    const int top = static_cast<int>(std::lround(y0));
    const int width = static_cast<int>(std::lround(x1)) - left;
    const int height = static_cast<int>(std::lround(y1)) - top;
    if (width <= 0 || height <= 0) return;
    SDL_Texture* plate = Plate(width, height, r);
    if (plate == nullptr) return;
    SDL_SetTextureColorMod(plate, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(plate, c.a);
    const SDL_Rect dst{left, top, width, height};
    SDL_RenderCopy(renderer_, plate, nullptr, &dst);
}

SDL_Texture* SdlRenderer::Plate(int width, int height, float r) {
    r = std::clamp(r, 0.0f, 0.5f * static_cast<float>(std::min(width, height)));
    const PlateKey key{width, height, static_cast<int>(std::lround(r * 4.0f))};
    if (auto it = plates_.find(key); it != plates_.end()) return it->second;
    // A pressed button passes through a few sizes; the cache starts afresh
    // rather than growing with every one.
    if (plates_.size() >= kPlateCacheLimit) {
        for (auto& [size, texture] : plates_)
            SDL_DestroyTexture(texture);
        plates_.clear();
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return nullptr;
    SDL_LockSurface(surface);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (int py = 0; py < height; ++py) {
        auto* row =
            reinterpret_cast<uint8_t*>(static_cast<char*>(surface->pixels) + py * surface->pitch);
        for (int px = 0; px < width; ++px) {
            // Distance outside the rounded rectangle at the pixel's centre; half a
            // pixel either side of the edge is the smooth part.
            const float x = static_cast<float>(px) + 0.5f;
            const float y = static_cast<float>(py) + 0.5f;
            const float dx = std::max(std::abs(x - 0.5f * w) - (0.5f * w - r), 0.0f);
            const float dy = std::max(std::abs(y - 0.5f * h) - (0.5f * h - r), 0.0f);
            const float inCorner = dx > 0.0f && dy > 0.0f ? std::hypot(dx, dy) - r : -1.0f;
            const float coverage = std::clamp(0.5f - inCorner, 0.0f, 1.0f);
            uint8_t* p = row + px * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    SDL_UnlockSurface(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    plates_.emplace(key, texture);
    return texture;
}

// The backdrop fills the whole window with a gradient SDL fills pixel by pixel,
// the dearest draw of a frame: it is painted once into a picture of the window's
// own pixel format and copied from then on, byte for byte the same. A tint seen
// for one frame only (a fade) is painted straight away rather than kept.
void SdlRenderer::DrawBackdrop(SDL_Color tint, SDL_Color clear) {
    const bool same = backdrop_.width == width_ && backdrop_.height == height_ &&
                      SameColor(backdrop_.tint, tint) && SameColor(backdrop_.clear, clear);
    if (same && backdrop_.texture != nullptr) {
        SDL_RenderCopy(renderer_, backdrop_.texture, nullptr, nullptr);
        return;
    }
    const bool again = same;  // asked for twice running: worth keeping
    ForgetBackdrop();
    backdrop_.width = width_;
    backdrop_.height = height_;
    backdrop_.tint = tint;
    backdrop_.clear = clear;
    if (!again || tint.a != 255 || !SDL_RenderTargetSupported(renderer_)) {
        PaintBackdrop(tint);
        return;
    }
    const Uint32 format = SDL_GetWindowPixelFormat(SDL_RenderGetWindow(renderer_));
    backdrop_.texture =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (backdrop_.texture == nullptr || SDL_SetRenderTarget(renderer_, backdrop_.texture) != 0) {
        ForgetBackdrop();
        PaintBackdrop(tint);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    PaintBackdrop(tint);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(backdrop_.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, backdrop_.texture, nullptr, nullptr);
}

void SdlRenderer::ForgetBackdrop() {
    if (backdrop_.texture != nullptr) SDL_DestroyTexture(backdrop_.texture);
    backdrop_ = Backdrop{};
}

void SdlRenderer::Forget() {
    ForgetBackdrop();
}

void SdlRenderer::PaintBackdrop(SDL_Color tint) {
    auto shade = [&](SDL_Color c) {
        return SDL_Color{static_cast<Uint8>(c.r * tint.r / 255),
                         static_cast<Uint8>(c.g * tint.g / 255),
                         static_cast<Uint8>(c.b * tint.b / 255), tint.a};
    };
    // The backdrop is the whole screen's, whatever part of it the picture was
    // placed over (the scene's plane misses the bottom edge in a wide window).
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    const float x0 = 0.0f, y0 = 0.0f, x1 = w, y1 = h;
    if (w <= 0.0f || h <= 0.0f) return;
    auto at = [&](float y) {
        const float t = y / h;  // 0 at the top
        auto mix = [t](Uint8 top, Uint8 bottom) {
            return static_cast<Uint8>(std::lround(top + (bottom - top) * t));
        };
        return shade(SDL_Color{mix(kBackdropTop.r, kBackdropBottom.r),
                               mix(kBackdropTop.g, kBackdropBottom.g),
                               mix(kBackdropTop.b, kBackdropBottom.b), 255});
    };
    vertices_.clear();
    vertices_.push_back(Corner(x0, y0, at(y0), 0, 0));
    vertices_.push_back(Corner(x1, y0, at(y0), 0, 0));
    vertices_.push_back(Corner(x1, y1, at(y1), 0, 0));
    vertices_.push_back(Corner(x0, y1, at(y1), 0, 0));
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), 4, kQuad, 6);
    // The skyline: pale blocks standing on the bottom edge.
    const SDL_Color sky{0xC8, 0xD8, 0xFF, static_cast<Uint8>(std::lround(kSkylineAlpha * tint.a))};
    vertices_.clear();
    for (const Block& b : kSkyline) {
        const float bx0 = std::max(x0, b.x0 * w), bx1 = std::min(x1, b.x1 * w);
        const float top = std::max(y0, h - b.top * h);
        if (bx1 <= bx0 || top >= y1) continue;
        for (auto [x, y] :
             {std::pair{bx0, top}, {bx1, top}, {bx1, y1}, {bx0, top}, {bx1, y1}, {bx0, y1}})
            vertices_.push_back(Corner(x, y, sky, 0, 0));
    }
    if (!vertices_.empty())
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           nullptr, 0);
}

// The interface's plates are upright rectangles; those are drawn at their size.
bool SdlRenderer::DrawShaped(const rt::DrawCommand& command, int height) {
    const std::string& name = command.texture;
    if (name != "button" && name != "card" && name != "background") return false;
    const auto& v = command.vertices;
    if (v[0].position.y != v[1].position.y || v[0].position.x != v[3].position.x) return false;
    const float x0 = std::min(v[0].position.x, v[2].position.x);
    const float x1 = std::max(v[0].position.x, v[2].position.x);
    const float y0 = static_cast<float>(height) - std::max(v[0].position.y, v[2].position.y);
    const float y1 = static_cast<float>(height) - std::min(v[0].position.y, v[2].position.y);
    const SDL_Color c = ToColor(command.color);
    if (name == "background") {
        DrawBackdrop(c, clear_);
    } else if (name == "card") {
        const float side = static_cast<float>(std::min(width_, height));
        DrawRounded(x0, y0, x1, y1, kCardRadius * side, c);
    } else {
        // Full round ends at any width, over a darker edge that gives it depth.
        const float edge = std::max(1.0f, (y1 - y0) * kButtonEdge);
        const float r = 0.5f * std::min(x1 - x0, y1 - y0 - edge);
        const SDL_Color dark{static_cast<Uint8>(c.r * kButtonEdgeShade),
                             static_cast<Uint8>(c.g * kButtonEdgeShade),
                             static_cast<Uint8>(c.b * kButtonEdgeShade), c.a};
        DrawRounded(x0, y0 + edge, x1, y1, r, dark);
        DrawRounded(x0, y0, x1, y1 - edge, r, c);
    }
    return true;
}

void SdlRenderer::DrawImage(const rt::DrawCommand& command, int height) {
    if (command.vertices.size() < 4 || command.color.w <= 0.0f) return;
    if (DrawShaped(command, height)) return;
    vertices_.clear();
    for (size_t i = 0; i < 4; ++i)
        vertices_.push_back(ToVertex(command.vertices[i], height));
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_Texture* texture = command.texture.empty() ? nullptr : Picture(command.texture);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), 4, kQuad, 6);
}

SDL_Texture* SdlRenderer::Picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    // Each picture is drawn the first time a frame names it: the interface's own
    // here, the ones the game registers once it starts (after this renderer was
    // made) from their vector drawing.
    SDL_Texture* texture = nullptr;
    if (drawable_.count(name) != 0) {
        texture = MakePicture(renderer_, name);
    } else if (const rt::VectorPicture* picture = rt::VectorPictures::Find(name)) {
        texture = MakePicture(renderer_, *picture);
    }
    pictures_.emplace(name, texture);  // null: flat from now on, without asking again
    return texture;
}

const SdlRenderer::CachedText* SdlRenderer::Text(const std::string& text, int pixels) {
    std::string key = std::to_string(pixels);
    key += '\n';
    key += text;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        textUse_.splice(textUse_.begin(), textUse_, it->second.use);
        return &it->second;
    }
    TTF_Font* font = fonts_->At(pixels);
    if (font == nullptr) return nullptr;
    // White, so one texture serves every colour and fade through the colour mod.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    CachedText entry;
    entry.width = surface->w;
    entry.height = surface->h;
    SDL_FreeSurface(surface);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    entry.texture = texture;
    if (texts_.size() >= kTextCacheLimit) {
        auto oldest = texts_.find(textUse_.back());
        SDL_DestroyTexture(oldest->second.texture);
        texts_.erase(oldest);
        textUse_.pop_back();
    }
    textUse_.push_front(key);
    entry.use = textUse_.begin();
    return &texts_.emplace(std::move(key), entry).first->second;
}

void SdlRenderer::DrawText(const rt::DrawCommand& command, int height) {
    if (command.text.empty() || command.size <= 0 || command.color.w <= 0.0f) return;
    const int pixels = FontSet::PixelSize(command.size);
    const CachedText* text = Text(command.text, pixels);
    if (text == nullptr) return;
    const SDL_Color c = ToColor(command.color);
    SDL_SetTextureColorMod(text->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(text->texture, c.a);
    // The run's box is one line (1.2 em) tall; the glyphs sit centred in it.
    const float scale = command.size / static_cast<float>(pixels);
    const float w = static_cast<float>(text->width) * scale;
    const float h = static_cast<float>(text->height) * scale;
    const float line = 1.2f * command.size;
    const float top = static_cast<float>(height) - (command.origin.y + line) + (line - h) * 0.5f;
    const SDL_FRect dst{command.origin.x, top, w, h};
    SDL_RenderCopyF(renderer_, text->texture, nullptr, &dst);
}

}  // namespace tilerise::desktop
