#include "sdl_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "picture_copy.hpp"
#include "platform/render/vector_picture.hpp"
#include "sdl_pictures.hpp"
#include "triangle_fill.hpp"
#include "ttf_library.hpp"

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

// FNV-1a over the bytes: a part's fingerprint, checked in full when it matches.
uint64_t HashBytes(const void* data, size_t n, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = 1469598103934665603ULL ^ seed;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ULL;
    }
    return h;
}

uint64_t HashCommand(const rt::DrawCommand& c) {
    uint64_t h = HashBytes(&c.kind, sizeof(c.kind), 2);
    h = HashBytes(c.texture.data(), c.texture.size(), h);
    h = HashBytes(c.text.data(), c.text.size(), h);
    const float numbers[] = {c.origin.x, c.origin.y, c.size,   c.color.x,
                             c.color.y,  c.color.z,  c.color.w};
    h = HashBytes(numbers, sizeof(numbers), h);
    if (!c.vertices.empty())
        h = HashBytes(c.vertices.data(), c.vertices.size() * sizeof(rt::DrawVertex), h);
    return h;
}

// Overlapping regions become one; past a handful, the two whose union adds the
// least area are joined.
constexpr size_t kMostRegions = 6;

void MergeRegions(std::vector<SDL_Rect>& regions) {
    auto area = [](const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; };
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t a = 0; a < regions.size() && !merged; ++a) {
            for (size_t b = a + 1; b < regions.size() && !merged; ++b) {
                if (!SDL_HasIntersection(&regions[a], &regions[b])) continue;
                SDL_UnionRect(&regions[a], &regions[b], &regions[a]);
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(b));
                merged = true;
            }
        }
        if (merged || regions.size() <= kMostRegions) continue;
        size_t bestA = 0;
        size_t bestB = 1;
        long long best = -1;
        for (size_t a = 0; a < regions.size(); ++a) {
            for (size_t b = a + 1; b < regions.size(); ++b) {
                SDL_Rect u{};
                SDL_UnionRect(&regions[a], &regions[b], &u);
                const long long grow = area(u) - area(regions[a]) - area(regions[b]);
                if (best < 0 || grow < best) {
                    best = grow;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        SDL_UnionRect(&regions[bestA], &regions[bestB], &regions[bestA]);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(bestB));
        merged = true;
    }
}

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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts,
                         std::shared_ptr<PicturesAhead> ahead)
    : renderer_(renderer), fonts_(std::move(fonts)), ahead_(std::move(ahead)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    keepsPixels_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name != nullptr &&
                   std::string_view(info.name) == "software";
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
    ForgetSizedPictures();
    ForgetBackdrop();
}

void SdlRenderer::Draw(const rt::DrawList& list) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const bool resized = width != width_ || height != height_;
    width_ = width;
    height_ = height;
    clear_ = ToColor(list.clearColor);
    if (!keepsPixels_) {
        DrawAll(list, height, false);
        return;
    }
    MakeParts(list, height, next_);
    const bool likeShown = !whole_ && !resized && shown_.clearColor == list.clearColor;
    if (!likeShown) {
        DrawAll(list, height, false);
    } else {
        const size_t kept = BaseKept(list);
        const std::vector<SDL_Rect> regions = ChangedRegions(list, kept);
        double area = 0;
        for (const SDL_Rect& r : regions)
            area += static_cast<double>(r.w) * r.h;
        const double screen = static_cast<double>(width) * height;
        if (area > kWholeShare * screen) {
            DrawAll(list, height, true);
        } else {
            for (const SDL_Rect& r : regions)
                DrawRegion(list, height, r, kept);
            drawnShare_ = screen > 0 ? static_cast<float>(area / screen) : 0.0f;
        }
    }
    whole_ = false;
    shown_ = list;
    std::swap(parts_, next_);
}

void SdlRenderer::DrawAll(const rt::DrawList& list, int height, bool likeShown) {
    size_t from = 0;
    if (keepsPixels_) {
        const size_t kept = BaseKept(list);
        SDL_Surface* surface = kept > 0 ? OwnPixels() : nullptr;
        if (surface != nullptr) {
            RestoreBase(surface, SDL_Rect{0, 0, width_, height_});
            from = kept;
        }
        // What stayed the same since the last frame is drawn first and kept.
        size_t same = 0;
        if (likeShown) {
            while (same < list.commands.size() && same < shown_.commands.size() &&
                   list.commands[same] == shown_.commands[same])
                ++same;
        }
        if (same > from) {
            if (from == 0) Clear();
            for (; from < same; ++from)
                DrawCommand(list.commands[from], height);
            KeepBase(list, same);
        }
    }
    if (from == 0) Clear();
    for (size_t c = from; c < list.commands.size(); ++c)
        DrawCommand(list.commands[c], height);
    drawnShare_ = 1.0f;
}

void SdlRenderer::Clear() {
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderClear(renderer_);
}

// The list's first commands are often the same frame after frame while what
// lies over them moves or fades (the backdrop and the board's cards under
// falling tiles, a screen under a veil fading it in or out). The window's
// pixels once those are drawn are kept, and copied back instead of drawing
// them again while the list starts with the same commands.
size_t SdlRenderer::BaseKept(const rt::DrawList& list) const {
    const size_t n = base_.commands.size();
    if (n == 0 || base_.width != width_ || base_.height != height_ ||
        !SameColor(base_.clear, clear_) || n > list.commands.size())
        return 0;
    for (size_t c = 0; c < n; ++c) {
        if (!(base_.commands[c] == list.commands[c])) return 0;
    }
    return n;
}

void SdlRenderer::KeepBase(const rt::DrawList& list, size_t count) {
    base_.commands.clear();
    // SDL's queued drawing is done before the pixels are read.
    SDL_Surface* surface = OwnPixels();
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
    const size_t row = static_cast<size_t>(width_) * 4;
    base_.pixels.resize(row * static_cast<size_t>(height_));
    const auto* pixels = static_cast<const unsigned char*>(surface->pixels);
    for (int y = 0; y < height_; ++y)
        std::memcpy(base_.pixels.data() + static_cast<size_t>(y) * row,
                    pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch, row);
    base_.width = width_;
    base_.height = height_;
    base_.clear = clear_;
    base_.commands.assign(list.commands.begin(),
                          list.commands.begin() + static_cast<std::ptrdiff_t>(count));
}

void SdlRenderer::RestoreBase(SDL_Surface* surface, const SDL_Rect& area) {
    const size_t row = static_cast<size_t>(width_) * 4;
    auto* pixels = static_cast<unsigned char*>(surface->pixels);
    const size_t left = static_cast<size_t>(area.x) * 4;
    const size_t bytes = static_cast<size_t>(area.w) * 4;
    for (int y = area.y; y < area.y + area.h; ++y)
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch + left,
                    base_.pixels.data() + static_cast<size_t>(y) * row + left, bytes);
}

void SdlRenderer::DrawCommand(const rt::DrawCommand& command, int height) {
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

// The pixels a set of the list's points may touch: SDL drops the fraction of
// each corner, and a pixel of margin keeps every rounding inside.
SDL_Rect SdlRenderer::BoxOf(const rt::DrawVertex* v, size_t n, int height) const {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    const float h = static_cast<float>(height);
    return Clamped(x0, h - y1, x1, h - y0);
}

SDL_Rect SdlRenderer::Clamped(float x0, float y0, float x1, float y1) const {
    // Within a pixel of the window either way; NaN lands on the far edge.
    auto whole = [](float v, int hi) {
        if (!(v > -1.0f)) return -1;
        return static_cast<int>(std::min(v, static_cast<float>(hi + 1)));
    };
    const int left = std::max(0, whole(std::floor(x0), width_) - 1);
    const int top = std::max(0, whole(std::floor(y0), height_) - 1);
    const int right = std::min(width_, whole(std::ceil(x1), width_) + 2);
    const int bottom = std::min(height_, whole(std::ceil(y1), height_) + 2);
    return SDL_Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void SdlRenderer::MakeParts(const rt::DrawList& list, int height, std::vector<Part>& parts) {
    parts.clear();
    for (size_t c = 0; c < list.commands.size(); ++c) {
        const rt::DrawCommand& command = list.commands[c];
        Part part;
        part.command = static_cast<uint32_t>(c);
        if (command.kind == rt::DrawCommand::Kind::Triangles) {
            const size_t n = command.vertices.size() / 3;
            for (size_t t = 0; t < n; ++t) {
                const rt::DrawVertex* v = command.vertices.data() + 3 * t;
                part.triangle = static_cast<int>(t);
                part.hash = HashBytes(v, 3 * sizeof(rt::DrawVertex), 1);
                part.box = BoxOf(v, 3, height);
                parts.push_back(part);
            }
            continue;
        }
        part.hash = HashCommand(command);
        if (command.kind == rt::DrawCommand::Kind::Text) {
            SDL_FRect dst{0, 0, 0, 0};
            if (const CachedText* text = PlaceText(command, height, &dst)) {
                part.box = Clamped(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
                part.clipSafe = dst.w == static_cast<float>(text->width) &&
                                dst.h == static_cast<float>(text->height);
            }
        } else if (command.vertices.size() >= 4) {
            if (command.texture == "background") {
                part.box = SDL_Rect{0, 0, width_, height_};
            } else {
                part.box = BoxOf(command.vertices.data(), 4, height);
                // Pictures are scaled copies; a flat quad is a fill, and an
                // upright plate a copy at its own size.
                const bool plate = command.texture == "button" || command.texture == "card";
                part.clipSafe = command.texture.empty() || (plate && Upright(command)) ||
                                (!plate && !HasDrawing(command.texture));
            }
        }
        parts.push_back(part);
    }
}

bool SdlRenderer::SamePart(const Part& before, const Part& now, const rt::DrawList& list) const {
    if (before.hash != now.hash || before.triangle != now.triangle) return false;
    if (before.box.x != now.box.x || before.box.y != now.box.y || before.box.w != now.box.w ||
        before.box.h != now.box.h)
        return false;
    const rt::DrawCommand& a = shown_.commands[before.command];
    const rt::DrawCommand& b = list.commands[now.command];
    if (a.kind != b.kind) return false;
    if (now.triangle < 0) return a == b;
    const size_t u = 3 * static_cast<size_t>(before.triangle);
    const size_t t = 3 * static_cast<size_t>(now.triangle);
    for (size_t i = 0; i < 3; ++i) {
        if (!(a.vertices[u + i] == b.vertices[t + i])) return false;
    }
    return true;
}

// Where this list's picture differs from the one shown: the parts of either
// list left over when the two are walked side by side, each part matched to
// the same part a little ahead in the other. A pixel outside every leftover
// part is drawn by the same parts in the same order in both, so it keeps its
// colour. Parts drawn through SDL's scaled copy are drawn whole: a region
// that reaches one grows to cover it.
std::vector<SDL_Rect> SdlRenderer::ChangedRegions(const rt::DrawList& list, size_t kept) {
    std::vector<SDL_Rect> regions;
    auto add = [&](const SDL_Rect& box) {
        if (box.w <= 0 || box.h <= 0) return;
        for (SDL_Rect& r : regions) {
            if (SDL_HasIntersection(&r, &box)) {
                SDL_UnionRect(&r, &box, &r);
                return;
            }
        }
        regions.push_back(box);
        if (regions.size() > 2 * kMostRegions) MergeRegions(regions);
    };
    const std::vector<Part>& before = parts_;
    const std::vector<Part>& now = next_;
    size_t i = 0;
    size_t j = 0;
    while (i < before.size() && j < now.size()) {
        if (SamePart(before[i], now[j], list)) {
            ++i;
            ++j;
            continue;
        }
        size_t ahead = 0;   // in the list shown
        size_t behind = 0;  // in the new one
        for (size_t d = 1; d <= kLookAhead && ahead == 0 && behind == 0; ++d) {
            if (i + d < before.size() && SamePart(before[i + d], now[j], list)) {
                ahead = d;
            } else if (j + d < now.size() && SamePart(before[i], now[j + d], list)) {
                behind = d;
            }
        }
        if (ahead > 0) {
            for (size_t k = 0; k < ahead; ++k)
                add(before[i + k].box);
            i += ahead;
        } else if (behind > 0) {
            for (size_t k = 0; k < behind; ++k)
                add(now[j + k].box);
            j += behind;
        } else {
            add(before[i++].box);
            add(now[j++].box);
        }
    }
    for (; i < before.size(); ++i)
        add(before[i].box);
    for (; j < now.size(); ++j)
        add(now[j].box);
    MergeRegions(regions);
    for (int round = 0; round < 8; ++round) {
        bool grown = false;
        for (const Part& part : now) {
            // A kept part is copied, never drawn, in a region.
            if (part.clipSafe || part.command < kept || part.box.w <= 0 || part.box.h <= 0)
                continue;
            for (SDL_Rect& r : regions) {
                SDL_Rect both{};
                if (!SDL_IntersectRect(&r, &part.box, &both)) continue;
                if (both.w == part.box.w && both.h == part.box.h) continue;
                SDL_UnionRect(&r, &part.box, &r);
                grown = true;
            }
        }
        if (!grown) return regions;
        MergeRegions(regions);
    }
    return {SDL_Rect{0, 0, width_, height_}};
}

void SdlRenderer::DrawRegion(const rt::DrawList& list, int height, const SDL_Rect& region,
                             size_t kept) {
    SDL_RenderSetClipRect(renderer_, &region);
    clip_ = region;
    SDL_Surface* surface = kept > 0 ? OwnPixels() : nullptr;
    size_t p = 0;
    if (surface != nullptr) {
        RestoreBase(surface, region);
        while (p < next_.size() && next_[p].command < kept)
            ++p;
    } else {
        // SDL's clear ignores the clip: the region is filled instead, the same colour.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
        SDL_RenderFillRect(renderer_, &region);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    while (p < next_.size()) {
        const Part& first = next_[p];
        const rt::DrawCommand& command = list.commands[first.command];
        if (first.triangle < 0) {
            if (SDL_HasIntersection(&first.box, &region)) DrawCommand(command, height);
            ++p;
            continue;
        }
        only_.clear();
        for (; p < next_.size() && next_[p].command == first.command; ++p) {
            if (SDL_HasIntersection(&next_[p].box, &region)) only_.push_back(next_[p].triangle);
        }
        if (!only_.empty()) DrawTriangles(command, height, &only_);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_ = SDL_Rect{0, 0, 0, 0};
}

// SDL's software renderer fills a triangle by walking its bounding box pixel
// by pixel, and blends a translucent one through a surface of its own made
// and freed for each triangle: the same pixels are drawn here straight into
// the window's (see triangle_fill.hpp), once SDL has drawn what it was given.
SDL_Surface* SdlRenderer::OwnPixels() {
    if (!keepsPixels_ || SDL_GetRenderTarget(renderer_) != nullptr) return nullptr;
    if (SDL_RenderFlush(renderer_) != 0) return nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
    if (surface == nullptr || surface->w != width_ || surface->h != height_) return nullptr;
    return surface;
}

bool SdlRenderer::FillOwn(const SDL_Vertex* vertices, int count, bool blend, const int* indices) {
    SDL_Surface* surface = OwnPixels();
    if (surface == nullptr) return false;
    const SDL_Rect clip = clip_.w > 0 && clip_.h > 0 ? clip_ : SDL_Rect{0, 0, width_, height_};
    return FillTriangles(surface, clip, vertices, count, blend, indices);
}

// SDL copies a tinted or faded picture through its general blitter, a branch
// and a division per channel and pixel; the same pixels are copied here (see
// picture_copy.hpp) when the copy is at the picture's own size, as SDL places
// it: each of the corner and the size cut to whole pixels.
bool SdlRenderer::CopyOwn(SDL_Texture* texture, const SDL_FRect& dst, SDL_Color mod) {
    Uint32 format = 0;
    int access = 0;
    int w = 0;
    int h = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || SDL_GetTextureBlendMode(texture, &blend) != 0 ||
        blend != SDL_BLENDMODE_BLEND)
        return false;
    if (!(std::abs(dst.x) < 1.0e6f && std::abs(dst.y) < 1.0e6f)) return false;
    if (static_cast<int>(dst.w) != w || static_cast<int>(dst.h) != h) return false;
    const SDL_FRect window{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    SDL_Surface* surface = OwnPixels();
    if (surface == nullptr) return false;
    if (!SDL_HasIntersectionF(&dst, &window)) return true;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    const PictureView picture{pixels, pitch, w, h, format};
    const SDL_Rect clip = clip_.w > 0 && clip_.h > 0 ? clip_ : SDL_Rect{0, 0, width_, height_};
    const bool done =
        CopyPicture(surface, clip, picture, static_cast<int>(dst.x), static_cast<int>(dst.y), mod);
    SDL_UnlockTexture(texture);
    return done;
}

// Opaque triangles are drawn without blending: the same pixels, since an opaque
// colour blended over anything is itself, but SDL's software filler blends a
// triangle through a surface of its own the size of its bounding box, made,
// filled, blended and freed for every triangle. The painter's order is kept:
// each run of opaque or translucent triangles is drawn in turn.
void SdlRenderer::DrawTriangles(const rt::DrawCommand& command, int height,
                                const std::vector<int>* only) {
    const size_t n = only != nullptr ? only->size() * 3 : command.vertices.size() / 3 * 3;
    if (n == 0) return;
    vertices_.clear();
    if (only != nullptr) {
        for (int t : *only) {
            const size_t first = 3 * static_cast<size_t>(t);
            for (size_t k = 0; k < 3; ++k)
                vertices_.push_back(ToVertex(command.vertices[first + k], height));
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            vertices_.push_back(ToVertex(command.vertices[i], height));
    }
    auto opaque = [&](size_t t) {
        return vertices_[t].color.a == 255 && vertices_[t + 1].color.a == 255 &&
               vertices_[t + 2].color.a == 255;
    };
    for (size_t first = 0; first < n;) {
        const bool solid = opaque(first);
        size_t end = first + 3;
        while (end < n && opaque(end) == solid)
            end += 3;
        if (!FillOwn(vertices_.data() + first, static_cast<int>(end - first), !solid)) {
            SDL_SetRenderDrawBlendMode(renderer_, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, nullptr, vertices_.data() + first,
                               static_cast<int>(end - first), nullptr, 0);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        first = end;
    }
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
    const SDL_FRect own{static_cast<float>(left), static_cast<float>(top),
                        static_cast<float>(width), static_cast<float>(height)};
    if (CopyOwn(plate, own, c)) return;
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
    // The software renderer's texture is plain memory: the plate is painted
    // straight into it. Any other renderer gets it from a surface.
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (keepsPixels_) {
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                    width, height);
        if (texture != nullptr && SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (texture == nullptr) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface == nullptr) return nullptr;
        SDL_LockSurface(surface);
        pixels = surface->pixels;
        pitch = surface->pitch;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The columns a corner reaches at each side; between them a row is whole.
    const int side = std::min(width, static_cast<int>(std::ceil(r)) + 1);
    for (int py = 0; py < height; ++py) {
        auto* row = static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(py) * pitch;
        std::fill_n(row, static_cast<size_t>(width) * 4, uint8_t{255});
        const float y = static_cast<float>(py) + 0.5f;
        const float dy = std::max(std::abs(y - 0.5f * h) - (0.5f * h - r), 0.0f);
        // A row between the corners is whole (no corner reaches it).
        if (dy <= 0.0f) continue;
        auto edge = [&](int px) {
            // Distance outside the rounded rectangle at the pixel's centre; half a
            // pixel either side of the edge is the smooth part.
            const float x = static_cast<float>(px) + 0.5f;
            const float dx = std::max(std::abs(x - 0.5f * w) - (0.5f * w - r), 0.0f);
            const float inCorner = dx > 0.0f ? std::hypot(dx, dy) - r : -1.0f;
            const float coverage = std::clamp(0.5f - inCorner, 0.0f, 1.0f);
            row[px * 4 + 3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
        };
        for (int px = 0; px < std::min(side, width); ++px)
            edge(px);
        for (int px = std::max(side, width - side); px < width; ++px)
            edge(px);
    }
    if (surface != nullptr) {
        SDL_UnlockSurface(surface);
        texture = TextureOf(renderer_, surface);
        SDL_FreeSurface(surface);
        if (texture == nullptr) return nullptr;
    } else {
        SDL_UnlockTexture(texture);
    }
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
    base_.commands.clear();
    whole_ = true;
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
    // By rows only where the backdrop covers what is under it: a translucent one
    // (a fade) might be blended over more than the clear colour, and goes to
    // our own filler where it can.
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (keepsPixels_ && tint.a == 255)
        FillDownwardGradient(renderer_, vertices_.data(), width_, height_, true);
    else if (!FillOwn(vertices_.data(), 6, true, kQuad))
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
    const int n = static_cast<int>(vertices_.size());
    if (n > 0 && !FillOwn(vertices_.data(), n, true))
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), n, nullptr, 0);
}

void FillDownwardGradient(SDL_Renderer* renderer, const SDL_Vertex* corners, int width, int height,
                          bool byRows) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_Rect area{0, 0, width, height};
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_Rect clip{0, 0, 0, 0};
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    if (!byRows || (clipped && SDL_IntersectRect(&clip, &area, &area) == SDL_FALSE) || area.w < 2) {
        SDL_RenderGeometry(renderer, nullptr, corners, 4, kQuad, 6);
        return;
    }
    // SDL fills the column at the area's right edge; each row's pixel there is
    // every pixel of that row.
    const SDL_Rect column{area.x + area.w - 1, area.y, 1, area.h};
    SDL_RenderSetClipRect(renderer, &column);
    SDL_RenderGeometry(renderer, nullptr, corners, 4, kQuad, 6);
    std::vector<Uint32> rows(static_cast<size_t>(area.h));
    const bool read =
        SDL_RenderReadPixels(renderer, &column, SDL_PIXELFORMAT_ARGB8888, rows.data(), 4) == 0;
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (!read) {
        SDL_RenderGeometry(renderer, nullptr, corners, 4, kQuad, 6);
        return;
    }
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    SDL_Color was{0, 0, 0, 0};
    SDL_GetRenderDrawColor(renderer, &was.r, &was.g, &was.b, &was.a);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    for (int y = 0; y < area.h;) {
        const Uint32 pixel = rows[static_cast<size_t>(y)];
        int end = y + 1;
        while (end < area.h && rows[static_cast<size_t>(end)] == pixel)
            ++end;
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(pixel >> 16),
                               static_cast<Uint8>(pixel >> 8), static_cast<Uint8>(pixel), 255);
        const SDL_Rect band{area.x, area.y + y, area.w - 1, end - y};
        SDL_RenderFillRect(renderer, &band);
        y = end;
    }
    SDL_SetRenderDrawBlendMode(renderer, mode);
    SDL_SetRenderDrawColor(renderer, was.r, was.g, was.b, was.a);
}

bool SdlRenderer::Upright(const rt::DrawCommand& command) {
    const auto& v = command.vertices;
    return v.size() >= 4 && v[0].position.y == v[1].position.y &&
           v[0].position.x == v[3].position.x;
}

// The interface's plates are upright rectangles; those are drawn at their size.
bool SdlRenderer::DrawShaped(const rt::DrawCommand& command, int height) {
    const std::string& name = command.texture;
    if (name != "button" && name != "card" && name != "background") return false;
    if (!Upright(command)) return false;
    const auto& v = command.vertices;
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
    if (DrawVectorPictureAtSize(command, height)) return;
    vertices_.clear();
    for (size_t i = 0; i < 4; ++i)
        vertices_.push_back(ToVertex(command.vertices[i], height));
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_Texture* texture = command.texture.empty() ? nullptr : Picture(command.texture);
    if (texture == nullptr && FillOwn(vertices_.data(), 6, true, kQuad)) return;
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), 4, kQuad, 6);
}

// SDL's software renderer samples a textured triangle at the nearest pixel, so
// a 128 px picture drawn smaller loses its smooth edges (the game's mark on the
// consent card came out stair-stepped). The game's vector pictures are drawn
// instead from a copy rasterised at the size they are shown, copied pixel for
// pixel, when they stand upright on the screen; anything else goes the
// triangles' way.
bool SdlRenderer::DrawVectorPictureAtSize(const rt::DrawCommand& command, int height) {
    const auto& v = command.vertices;
    if (command.texture.empty() || drawable_.count(command.texture) != 0) return false;
    const rt::VectorPicture* picture = rt::VectorPictures::Find(command.texture);
    if (picture == nullptr) return false;
    // The quad as the draw list lays out a picture: corners from the bottom-left,
    // counter-clockwise, the whole picture upright, one colour.
    const glm::vec2 lo = v[0].position;
    const glm::vec2 hi = v[2].position;
    const bool upright = v[1].position == glm::vec2(hi.x, lo.y) &&
                         v[3].position == glm::vec2(lo.x, hi.y) && hi.x > lo.x && hi.y > lo.y;
    const bool whole = v[0].uv == glm::vec2(0, 0) && v[1].uv == glm::vec2(1, 0) &&
                       v[2].uv == glm::vec2(1, 1) && v[3].uv == glm::vec2(0, 1);
    const bool oneColour =
        v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color;
    if (!upright || !whole || !oneColour) return false;
    const float w = hi.x - lo.x;
    const float h = hi.y - lo.y;
    const int size = static_cast<int>(std::lround(std::max(w, h)));
    if (size < 4 || size > kSizedPictureLimit) return false;
    SDL_Texture* texture = SizedPicture(*picture, size);
    if (texture == nullptr) return false;
    const SDL_Color c = ToColor(v[0].color);
    const SDL_FRect dst{lo.x, static_cast<float>(height) - hi.y, w, h};
    if (CopyOwn(texture, dst, c)) return true;
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    return true;
}

SDL_Texture* SdlRenderer::SizedPicture(const rt::VectorPicture& picture, int size) {
    const auto key = std::make_pair(picture.name, size);
    if (auto it = sized_.find(key); it != sized_.end()) return it->second;
    // Sizes come and go as a picture scales in or out; the cache starts afresh
    // rather than growing with every one.
    if (sized_.size() >= kSizedPictureCacheLimit) ForgetSizedPictures();
    SDL_Texture* texture = MakePicture(renderer_, picture, size);
    sized_.emplace(key, texture);
    return texture;
}

void SdlRenderer::ForgetSizedPictures() {
    for (auto& [key, texture] : sized_) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    sized_.clear();
}

// Without painting it: a picture drawn at its shown size is never painted at
// its own (the first frame's logo was painted twice).
bool SdlRenderer::HasDrawing(const std::string& name) const {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second != nullptr;
    return drawable_.count(name) != 0 || rt::VectorPictures::Find(name) != nullptr;
}

SDL_Texture* SdlRenderer::Picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    // Each picture is drawn the first time a frame names it: the interface's own
    // by name (taken from those painted ahead where it was), the ones the game
    // registers once it starts (after this renderer was made) from their vector
    // drawing. A name without a drawing is flat from now on, without asking again.
    SDL_Texture* texture = nullptr;
    if (drawable_.count(name) != 0) {
        SDL_Surface* painted = ahead_ != nullptr ? ahead_->Take(name) : nullptr;
        texture =
            painted != nullptr ? PictureTexture(renderer_, painted) : MakePicture(renderer_, name);
    } else if (const rt::VectorPicture* picture = rt::VectorPictures::Find(name)) {
        texture = MakePicture(renderer_, *picture);
    }
    pictures_.emplace(name, texture);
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
        TtfLibrary::Get()->renderUtf8Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = TextureOf(renderer_, surface);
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

const SdlRenderer::CachedText* SdlRenderer::PlaceText(const rt::DrawCommand& command, int height,
                                                      SDL_FRect* dst) {
    if (command.text.empty() || command.size <= 0 || command.color.w <= 0.0f) return nullptr;
    const int pixels = FontSet::PixelSize(command.size);
    const CachedText* text = Text(command.text, pixels);
    if (text == nullptr) return nullptr;
    // The run's box is one line (1.2 em) tall; the glyphs sit centred in it.
    const float scale = command.size / static_cast<float>(pixels);
    const float w = static_cast<float>(text->width) * scale;
    const float h = static_cast<float>(text->height) * scale;
    const float line = 1.2f * command.size;
    const float top = static_cast<float>(height) - (command.origin.y + line) + (line - h) * 0.5f;
    *dst = SDL_FRect{command.origin.x, top, w, h};
    return text;
}

void SdlRenderer::DrawText(const rt::DrawCommand& command, int height) {
    SDL_FRect dst{0, 0, 0, 0};
    const CachedText* text = PlaceText(command, height, &dst);
    if (text == nullptr) return;
    const SDL_Color c = ToColor(command.color);
    if (CopyOwn(text->texture, dst, c)) return;
    SDL_SetTextureColorMod(text->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(text->texture, c.a);
    SDL_RenderCopyF(renderer_, text->texture, nullptr, &dst);
}

}  // namespace tilerise::desktop
