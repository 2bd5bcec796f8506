#include "sdl_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/vector_picture.hpp"

namespace tilerise::desktop {
namespace {

constexpr int kSize = 128;
constexpr int kSamples = 4;  // per axis, for smooth edges

struct P {
    float x, y;
};

bool InPolygon(const std::vector<P>& poly, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P& a = poly[i];
        const P& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool InRoundedRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = std::clamp(x, x0 + r, x1 - r);
    const float cy = std::clamp(y, y0 + r, y1 - r);
    const float dx = x - cx;
    const float dy = y - cy;
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= r * r;
}

bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// Coverage of a shape given in picture units (0..1, y down).
using Shape = std::function<bool(float, float)>;

Shape ShapeFor(const std::string& name) {
    if (name == "button" || name == "card") {
        const float r = name == "button" ? 0.3f : 0.18f;
        return [r](float x, float y) { return InRoundedRect(x, y, 0, 0, 1, 1, r); };
    }
    if (name == "video") {
        std::vector<P> tri{{0.28f, 0.16f}, {0.28f, 0.84f}, {0.86f, 0.5f}};
        return [tri](float x, float y) { return InPolygon(tri, x, y); };
    }
    if (name == "hand") {
        return [](float x, float y) {
            return InRoundedRect(x, y, 0.42f, 0.04f, 0.6f, 0.6f, 0.09f) ||   // pointing finger
                   InRoundedRect(x, y, 0.3f, 0.44f, 0.84f, 0.96f, 0.14f) ||  // palm and fist
                   InEllipse(x, y, 0.24f, 0.62f, 0.09f, 0.17f);              // thumb
        };
    }
    if (name == "spark") {
        // A four-pointed star with a round heart: reads as a glint even when small.
        std::vector<P> star{{0.5f, 0.0f}, {0.6f, 0.4f}, {1.0f, 0.5f}, {0.6f, 0.6f},
                            {0.5f, 1.0f}, {0.4f, 0.6f}, {0.0f, 0.5f}, {0.4f, 0.4f}};
        return [star](float x, float y) {
            return InPolygon(star, x, y) || InEllipse(x, y, 0.5f, 0.5f, 0.2f, 0.2f);
        };
    }
    if (name == "icons:4") {
        std::vector<P> bolt{{0.58f, 0.02f}, {0.18f, 0.56f}, {0.46f, 0.56f}, {0.36f, 0.98f},
                            {0.84f, 0.4f},  {0.56f, 0.4f},  {0.7f, 0.02f}};
        return [bolt](float x, float y) { return InPolygon(bolt, x, y); };
    }
    return {};
}

// The burst's mote: solid in the middle, melting into nothing at its rim, so
// small ones read as light rather than as hard dots.
constexpr float kDiscCore = 0.4f;  // of the radius, fully opaque

float DiscAlpha(float x, float y) {
    const float d = std::hypot(x - 0.5f, y - 0.5f) / 0.5f;
    const float k = std::clamp((d - kDiscCore) / (1.0f - kDiscCore), 0.0f, 1.0f);
    return 1.0f - k * k * (3.0f - 2.0f * k);
}

}  // namespace

SDL_Texture* MakePicture(SDL_Renderer* renderer, const rt::VectorPicture& picture, int size) {
    if (size <= 0) size = kSize;
    std::vector<uint8_t> pixels = rt::RasterisePicture(picture, size, kSamples);
    // The surface only borrows the pixels; the texture copies them.
    return PictureTexture(
        renderer, SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                     SDL_PIXELFORMAT_RGBA32));
}

SDL_Surface* PaintPicture(const std::string& name) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return nullptr;
    const Shape shape = ShapeFor(name);
    // The energy bolt keeps its warm yellow; everything else is white for tinting.
    const bool bolt = name == "icons:4";
    const bool disc = name == "disc";
    const uint8_t red = 255, green = bolt ? 0xD0 : 255, blue = bolt ? 0x30 : 255;
    SDL_LockSurface(surface);
    for (int py = 0; py < kSize; ++py) {
        auto* row =
            reinterpret_cast<uint8_t*>(static_cast<char*>(surface->pixels) + py * surface->pitch);
        for (int px = 0; px < kSize; ++px) {
            int covered = kSamples * kSamples;
            if (shape) {
                covered = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const float x = (static_cast<float>(px) + (sx + 0.5f) / kSamples) / kSize;
                        const float y = (static_cast<float>(py) + (sy + 0.5f) / kSamples) / kSize;
                        if (shape(x, y)) ++covered;
                    }
                }
            }
            uint8_t* p = row + px * 4;
            p[0] = red;
            p[1] = green;
            p[2] = blue;
            p[3] = static_cast<uint8_t>(covered * 255 / (kSamples * kSamples));
            if (disc) {
                const float fx = (static_cast<float>(px) + 0.5f) / kSize;
                const float fy = (static_cast<float>(py) + 0.5f) / kSize;
                p[3] = static_cast<uint8_t>(std::lround(255.0f * DiscAlpha(fx, fy)));
            }
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}

SDL_Texture* TextureOf(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
                          std::string_view(info.name) == "software";
    const Uint32 format = surface->format->format;
    if (!software || (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888))
        return SDL_CreateTextureFromSurface(renderer, surface);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (texture == nullptr) return SDL_CreateTextureFromSurface(renderer, surface);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

SDL_Texture* PictureTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = TextureOf(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // Pictures are drawn larger and smaller than they were made: smooth, not blocky.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

SDL_Texture* MakePicture(SDL_Renderer* renderer, const std::string& name) {
    return PictureTexture(renderer, PaintPicture(name));
}

}  // namespace tilerise::desktop
