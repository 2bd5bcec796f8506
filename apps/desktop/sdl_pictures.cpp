#include "sdl_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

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
    if (name == "plus") {
        return [](float x, float y) {
            return InRoundedRect(x, y, 0.38f, 0.1f, 0.62f, 0.9f, 0.06f) ||
                   InRoundedRect(x, y, 0.1f, 0.38f, 0.9f, 0.62f, 0.06f);
        };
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
    if (name == "disc") {
        // Corners and round ends are cut from this at the size they are drawn.
        return [](float x, float y) { return InEllipse(x, y, 0.5f, 0.5f, 0.5f, 0.5f); };
    }
    if (name == "icons:4") {
        std::vector<P> bolt{{0.58f, 0.02f}, {0.18f, 0.56f}, {0.46f, 0.56f}, {0.36f, 0.98f},
                            {0.84f, 0.4f},  {0.56f, 0.4f},  {0.7f, 0.02f}};
        return [bolt](float x, float y) { return InPolygon(bolt, x, y); };
    }
    return {};
}

// The game's mark, in its own colours: three numbered blocks rising left to
// right on an orange plate, the tallest with a roof, a small spark above it.
struct Layer {
    Shape shape;
    uint8_t r, g, b;
};

std::vector<Layer> LogoLayers() {
    std::vector<P> roof{{0.60f, 0.30f}, {0.72f, 0.16f}, {0.84f, 0.30f}};
    std::vector<P> spark{{0.30f, 0.10f}, {0.33f, 0.19f}, {0.42f, 0.22f}, {0.33f, 0.25f},
                         {0.30f, 0.34f}, {0.27f, 0.25f}, {0.18f, 0.22f}, {0.27f, 0.19f}};
    return {
        {[](float x, float y) { return InRoundedRect(x, y, 0, 0, 1, 1, 0.22f); }, 0xFF, 0x9F, 0x1C},
        {[](float x, float y) { return InRoundedRect(x, y, 0.14f, 0.58f, 0.38f, 0.86f, 0.05f); },
         0x1A, 0x1A, 0x2E},
        {[](float x, float y) { return InRoundedRect(x, y, 0.40f, 0.44f, 0.60f, 0.86f, 0.05f); },
         0x1F, 0x31, 0x60},
        {[](float x, float y) { return InRoundedRect(x, y, 0.62f, 0.30f, 0.82f, 0.86f, 0.05f); },
         0xFF, 0xFF, 0xFF},
        {[roof](float x, float y) { return InPolygon(roof, x, y); }, 0xFF, 0xFF, 0xFF},
        {[spark](float x, float y) { return InPolygon(spark, x, y); }, 0xFF, 0xFF, 0xFF},
    };
}

Layer Rect(float x0, float y0, float x1, float y1, float r, uint8_t red, uint8_t green,
           uint8_t blue) {
    return {[=](float x, float y) { return InRoundedRect(x, y, x0, y0, x1, y1, r); }, red, green,
            blue};
}

Layer Oval(float cx, float cy, float rx, float ry, uint8_t red, uint8_t green, uint8_t blue) {
    return {[=](float x, float y) { return InEllipse(x, y, cx, cy, rx, ry); }, red, green, blue};
}

Layer Poly(std::vector<P> points, uint8_t red, uint8_t green, uint8_t blue) {
    return {[points = std::move(points)](float x, float y) { return InPolygon(points, x, y); }, red,
            green, blue};
}

// The twelve buildings as flat pictures in their own colours (the reward card
// shows the one just reached): each a silhouette of its own with one accent.
std::vector<Layer> BuildingLayers(const std::string& name) {
    if (name == "House") {
        return {
            Rect(0.220f, 0.500f, 0.780f, 0.900f, 0.020f, 0xF2, 0xEB, 0xD6),
            Poly({{0.140f, 0.520f}, {0.500f, 0.180f}, {0.860f, 0.520f}}, 0xC7, 0x3D, 0x2E),
            Rect(0.440f, 0.660f, 0.560f, 0.900f, 0.020f, 0x47, 0x4D, 0x5C),
            Rect(0.280f, 0.600f, 0.380f, 0.700f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.620f, 0.600f, 0.720f, 0.700f, 0.010f, 0x8C, 0xC7, 0xEB),
        };
    }
    if (name == "Shop") {
        return {
            Rect(0.160f, 0.420f, 0.840f, 0.900f, 0.020f, 0xF2, 0xEB, 0xD6),
            Poly({{0.100f, 0.520f}, {0.160f, 0.360f}, {0.840f, 0.360f}, {0.900f, 0.520f}}, 0xC7,
                 0x3D, 0x2E),
            Rect(0.300f, 0.240f, 0.700f, 0.340f, 0.020f, 0xF5, 0xC7, 0x47),
            Rect(0.220f, 0.600f, 0.500f, 0.820f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.580f, 0.600f, 0.740f, 0.900f, 0.010f, 0x47, 0x4D, 0x5C),
        };
    }
    if (name == "Tower") {
        return {
            Rect(0.360f, 0.300f, 0.640f, 0.920f, 0.020f, 0xB3, 0xB3, 0xAD),
            Rect(0.320f, 0.260f, 0.680f, 0.320f, 0.010f, 0x47, 0x4D, 0x5C),
            Poly({{0.300f, 0.280f}, {0.500f, 0.040f}, {0.700f, 0.280f}}, 0xC7, 0x3D, 0x2E),
            Rect(0.450f, 0.440f, 0.550f, 0.560f, 0.040f, 0x47, 0x4D, 0x5C),
            Rect(0.450f, 0.660f, 0.550f, 0.780f, 0.040f, 0x47, 0x4D, 0x5C),
        };
    }
    if (name == "Dome") {
        return {
            Rect(0.160f, 0.580f, 0.840f, 0.920f, 0.020f, 0xF2, 0xEB, 0xD6),
            Oval(0.500f, 0.580f, 0.300f, 0.260f, 0x4D, 0xA8, 0xA8),
            Rect(0.160f, 0.580f, 0.840f, 0.920f, 0.020f, 0xF2, 0xEB, 0xD6),
            Rect(0.470f, 0.180f, 0.530f, 0.340f, 0.020f, 0xF5, 0xC7, 0x47),
            Rect(0.280f, 0.660f, 0.360f, 0.840f, 0.030f, 0x47, 0x4D, 0x5C),
            Rect(0.460f, 0.660f, 0.540f, 0.840f, 0.030f, 0x47, 0x4D, 0x5C),
            Rect(0.640f, 0.660f, 0.720f, 0.840f, 0.030f, 0x47, 0x4D, 0x5C),
        };
    }
    if (name == "Factory") {
        return {
            Rect(0.120f, 0.560f, 0.880f, 0.920f, 0.020f, 0xA8, 0x5C, 0x42),
            Poly({{0.120f, 0.580f}, {0.120f, 0.400f}, {0.380f, 0.580f}}, 0x47, 0x4D, 0x5C),
            Poly({{0.380f, 0.580f}, {0.380f, 0.400f}, {0.640f, 0.580f}}, 0x47, 0x4D, 0x5C),
            Rect(0.680f, 0.140f, 0.800f, 0.580f, 0.020f, 0xA8, 0x5C, 0x42),
            Oval(0.800f, 0.080f, 0.080f, 0.050f, 0xDD, 0xE3, 0xEE),
            Rect(0.200f, 0.700f, 0.320f, 0.800f, 0.010f, 0xF5, 0xC7, 0x47),
            Rect(0.440f, 0.700f, 0.560f, 0.800f, 0.010f, 0xF5, 0xC7, 0x47),
        };
    }
    if (name == "Apartments") {
        return {
            Rect(0.220f, 0.140f, 0.780f, 0.920f, 0.020f, 0xE6, 0xC7, 0x85),
            Rect(0.180f, 0.100f, 0.820f, 0.160f, 0.010f, 0xB3, 0xB3, 0xAD),
            Rect(0.300f, 0.240f, 0.420f, 0.340f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.440f, 0.240f, 0.560f, 0.340f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.580f, 0.240f, 0.700f, 0.340f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.300f, 0.420f, 0.420f, 0.520f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.440f, 0.420f, 0.560f, 0.520f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.580f, 0.420f, 0.700f, 0.520f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.300f, 0.600f, 0.420f, 0.700f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.440f, 0.600f, 0.560f, 0.700f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.580f, 0.600f, 0.700f, 0.700f, 0.010f, 0x8C, 0xC7, 0xEB),
            Rect(0.440f, 0.760f, 0.560f, 0.920f, 0.010f, 0x47, 0x4D, 0x5C),
        };
    }
    if (name == "Church") {
        return {
            Rect(0.120f, 0.560f, 0.580f, 0.920f, 0.020f, 0xF2, 0xEB, 0xD6),
            Poly({{0.080f, 0.580f}, {0.350f, 0.360f}, {0.620f, 0.580f}}, 0xC7, 0x3D, 0x2E),
            Rect(0.600f, 0.340f, 0.840f, 0.920f, 0.020f, 0xF2, 0xEB, 0xD6),
            Poly({{0.580f, 0.360f}, {0.720f, 0.040f}, {0.860f, 0.360f}}, 0x47, 0x4D, 0x5C),
            Oval(0.720f, 0.480f, 0.050f, 0.050f, 0xF5, 0xC7, 0x47),
            Rect(0.300f, 0.720f, 0.400f, 0.920f, 0.040f, 0x47, 0x4D, 0x5C),
        };
    }
    if (name == "Skyscraper") {
        return {
            Rect(0.320f, 0.160f, 0.680f, 0.940f, 0.020f, 0x8C, 0xC7, 0xEB),
            Rect(0.400f, 0.080f, 0.600f, 0.160f, 0.010f, 0xB3, 0xB3, 0xAD),
            Rect(0.490f, 0.000f, 0.510f, 0.080f, 0.000f, 0x47, 0x4D, 0x5C),
            Rect(0.320f, 0.280f, 0.680f, 0.305f, 0.000f, 0x5A, 0x8F, 0xB5),
            Rect(0.320f, 0.400f, 0.680f, 0.425f, 0.000f, 0x5A, 0x8F, 0xB5),
            Rect(0.320f, 0.520f, 0.680f, 0.545f, 0.000f, 0x5A, 0x8F, 0xB5),
            Rect(0.320f, 0.640f, 0.680f, 0.665f, 0.000f, 0x5A, 0x8F, 0xB5),
            Rect(0.320f, 0.760f, 0.680f, 0.785f, 0.000f, 0x5A, 0x8F, 0xB5),
        };
    }
    if (name == "Stadium") {
        return {
            Oval(0.500f, 0.620f, 0.420f, 0.260f, 0xB3, 0xB3, 0xAD),
            Oval(0.500f, 0.600f, 0.280f, 0.150f, 0x5C, 0xB3, 0x57),
            Rect(0.495f, 0.460f, 0.505f, 0.740f, 0.000f, 0xFF, 0xFF, 0xFF),
            Rect(0.120f, 0.300f, 0.150f, 0.560f, 0.000f, 0xF5, 0xC7, 0x47),
            Rect(0.850f, 0.300f, 0.880f, 0.560f, 0.000f, 0xF5, 0xC7, 0x47),
        };
    }
    if (name == "Castle") {
        return {
            Rect(0.240f, 0.440f, 0.760f, 0.920f, 0.020f, 0xB3, 0xB3, 0xAD),
            Rect(0.100f, 0.300f, 0.260f, 0.920f, 0.020f, 0xB3, 0xB3, 0xAD),
            Rect(0.740f, 0.300f, 0.900f, 0.920f, 0.020f, 0xB3, 0xB3, 0xAD),
            Poly({{0.080f, 0.320f}, {0.180f, 0.100f}, {0.280f, 0.320f}}, 0xC7, 0x3D, 0x2E),
            Poly({{0.720f, 0.320f}, {0.820f, 0.100f}, {0.920f, 0.320f}}, 0xC7, 0x3D, 0x2E),
            Rect(0.300f, 0.380f, 0.380f, 0.460f, 0.000f, 0xB3, 0xB3, 0xAD),
            Rect(0.460f, 0.380f, 0.540f, 0.460f, 0.000f, 0xB3, 0xB3, 0xAD),
            Rect(0.620f, 0.380f, 0.700f, 0.460f, 0.000f, 0xB3, 0xB3, 0xAD),
            Rect(0.420f, 0.660f, 0.580f, 0.920f, 0.060f, 0x47, 0x4D, 0x5C),
        };
    }
    if (name == "Lighthouse") {
        return {
            Poly({{0.380f, 0.920f}, {0.430f, 0.340f}, {0.570f, 0.340f}, {0.620f, 0.920f}}, 0xF2,
                 0xEB, 0xD6),
            Poly({{0.400f, 0.720f}, {0.410f, 0.600f}, {0.590f, 0.600f}, {0.600f, 0.720f}}, 0xC7,
                 0x3D, 0x2E),
            Rect(0.400f, 0.220f, 0.600f, 0.340f, 0.020f, 0xF5, 0xC7, 0x47),
            Poly({{0.360f, 0.220f}, {0.500f, 0.080f}, {0.640f, 0.220f}}, 0xC7, 0x3D, 0x2E),
            Poly({{0.600f, 0.240f}, {0.960f, 0.140f}, {0.960f, 0.340f}}, 0xFF, 0xE9, 0xA8),
        };
    }
    if (name == "Pyramid") {
        return {
            Poly({{0.080f, 0.900f}, {0.500f, 0.160f}, {0.920f, 0.900f}}, 0xE6, 0xC7, 0x85),
            Poly({{0.500f, 0.160f}, {0.920f, 0.900f}, {0.620f, 0.900f}}, 0xC9, 0xA8, 0x62),
            Rect(0.440f, 0.760f, 0.560f, 0.900f, 0.000f, 0x47, 0x4D, 0x5C),
            Oval(0.500f, 0.200f, 0.040f, 0.040f, 0xF5, 0xC7, 0x47),
        };
    }
    return {};
}

float Coverage(const Shape& shape, int px, int py) {
    int covered = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            const float x = (static_cast<float>(px) + (sx + 0.5f) / kSamples) / kSize;
            const float y = (static_cast<float>(py) + (sy + 0.5f) / kSamples) / kSize;
            if (shape(x, y)) ++covered;
        }
    }
    return static_cast<float>(covered) / (kSamples * kSamples);
}

// Layers painted over each other, each with its own smooth edge.
void PaintLayers(SDL_Surface* surface, const std::vector<Layer>& layers) {
    for (int py = 0; py < kSize; ++py) {
        auto* row =
            reinterpret_cast<uint8_t*>(static_cast<char*>(surface->pixels) + py * surface->pitch);
        for (int px = 0; px < kSize; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (const Layer& layer : layers) {
                const float c = Coverage(layer.shape, px, py);
                if (c <= 0.0f) continue;
                // Straight colour "over" straight colour.
                const float out = c + a * (1.0f - c);
                r = (layer.r * c + r * a * (1.0f - c)) / out;
                g = (layer.g * c + g * a * (1.0f - c)) / out;
                b = (layer.b * c + b * a * (1.0f - c)) / out;
                a = out;
            }
            uint8_t* p = row + px * 4;
            p[0] = static_cast<uint8_t>(std::lround(r));
            p[1] = static_cast<uint8_t>(std::lround(g));
            p[2] = static_cast<uint8_t>(std::lround(b));
            p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    }
}

}  // namespace

const std::vector<std::string>& BuildingPictureNames() {
    static const std::vector<std::string> names = {
        "House",  "Shop",       "Tower",   "Dome",   "Factory",    "Apartments",
        "Church", "Skyscraper", "Stadium", "Castle", "Lighthouse", "Pyramid"};
    return names;
}

SDL_Surface* PaintPicture(const std::string& name) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return nullptr;
    const Shape shape = ShapeFor(name);
    // The energy bolt keeps its warm yellow; everything else is white for tinting.
    const bool bolt = name == "icons:4";
    const uint8_t red = 255, green = bolt ? 0xD0 : 255, blue = bolt ? 0x30 : 255;
    SDL_LockSurface(surface);
    const std::vector<Layer> layers = name == "logo" ? LogoLayers() : BuildingLayers(name);
    if (!layers.empty()) {
        PaintLayers(surface, layers);
        SDL_UnlockSurface(surface);
        return surface;
    }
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
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}

SDL_Texture* PictureTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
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
