#include "triangle_fill.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tilerise::desktop {
namespace {

// Corners beyond this many pixels of the origin are left to SDL: within it the
// edge functions below (one bit of fraction, as SDL keeps them) fit an int.
constexpr float kReach = 4096.0f;

struct Point {
    int x = 0;
    int y = 0;
};

// SDL drops a corner's fraction, then keeps one bit of fraction so that the
// pixels' centres fall on whole numbers.
Point Fixed(const SDL_Vertex& v) {
    return Point{static_cast<int>(v.position.x) * 2, static_cast<int>(v.position.y) * 2};
}

int Cross(Point a, Point b, int cx, int cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The top-left rule: a pixel centre on an edge belongs to the triangle only on
// its top or left edges, so that two triangles sharing an edge draw it once.
bool TopLeft(Point a, Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

uint32_t Packed(const SDL_Color& c) {
    uint32_t v = 0;
    std::memcpy(&v, &c, sizeof(v));
    return v;
}

bool SameCorner(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           Packed(a.color) == Packed(b.color);
}

uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
    return (r << 16) | (g << 8) | b;
}

// One translucent pixel over the window's, as SDL blends its per-triangle
// surface (alpha in the top byte) onto it: each channel's two shares rounded
// down on their own; a fully opaque pixel is copied with its alpha byte.
void Over(uint32_t& d, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a == 0) return;
    if (a == 255) {
        d = 0xFF000000u | Rgb(r, g, b);
        return;
    }
    const unsigned keep = 255 - a;
    const unsigned dr = (d >> 16) & 0xFF;
    const unsigned dg = (d >> 8) & 0xFF;
    const unsigned db = d & 0xFF;
    const unsigned da = d >> 24;
    const unsigned nr = ((r * a) >> 8) + ((dr * keep) >> 8);
    const unsigned ng = ((g * a) >> 8) + ((dg * keep) >> 8);
    const unsigned nb = ((b * a) >> 8) + ((db * keep) >> 8);
    const unsigned na = ((255 * a) >> 8) + ((da * keep) >> 8);
    d = (na << 24) | Rgb(nr, ng, nb);
}

// A run of pixels under one translucent colour, as Over does each: the
// colour's share is the same for every pixel, so the loop is only the
// window's share. Each channel's product with `keep` fits in 16 bits, so two
// channels go to a multiply (red with blue, alpha with green), and no sum of
// the two shares passes 254: the colour's share is added to all four at once.
void OverSpan(uint32_t* p, int n, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a == 0) return;
    if (a == 255) {
        std::fill_n(p, n, 0xFF000000u | Rgb(r, g, b));
        return;
    }
    const uint32_t keep = 255 - a;
    const uint32_t add =
        (((255 * a) >> 8) << 24) | (((r * a) >> 8) << 16) | (((g * a) >> 8) << 8) | ((b * a) >> 8);
    for (int i = 0; i < n; ++i) {
        const uint32_t d = p[i];
        const uint32_t rb = (((d & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu;
        const uint32_t ag = (((d >> 8) & 0x00FF00FFu) * keep) & 0xFF00FF00u;
        p[i] = (rb | ag) + add;
    }
}

class Filler {
  public:
    Filler(SDL_Surface* surface, const SDL_Rect& clip) : surface_(surface) {
        const SDL_Rect whole{0, 0, surface->w, surface->h};
        if (!SDL_IntersectRect(&whole, &clip, &clip_)) clip_ = SDL_Rect{0, 0, 0, 0};
    }

    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) +
                                           static_cast<ptrdiff_t>(y) * surface_->pitch);
    }

    // SDL's rectangle for two triangles that make an upright one-colour
    // rectangle: whole pixels from the corner's, blended (opaque is itself).
    void Rect(float x, float y, float w, float h, SDL_Color c) const {
        const SDL_Rect wanted{static_cast<int>(x), static_cast<int>(y),
                              std::max(static_cast<int>(w), 1), std::max(static_cast<int>(h), 1)};
        SDL_Rect r{};
        if (!SDL_IntersectRect(&wanted, &clip_, &r)) return;
        if (c.a == 255) {
            const uint32_t colour = Rgb(c.r, c.g, c.b);
            for (int py = r.y; py < r.y + r.h; ++py)
                std::fill_n(Row(py) + r.x, r.w, colour);
            return;
        }
        // Premultiplied colour plus the window's share, each divided by 255
        // rounding down.
        const auto& times = TimesOver255();
        const uint32_t add = Rgb(times[c.a][c.r], times[c.a][c.g], times[c.a][c.b]);
        for (int py = r.y; py < r.y + r.h; ++py)
            BlendRun(Row(py) + r.x, r.w, 255u - c.a, add);
    }

    void Triangle(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2,
                  bool blend) const {
        const Point d0 = Fixed(v0);
        const Point d1 = Fixed(v1);
        const Point d2 = Fixed(v2);
        int area = Cross(d0, d1, d2.x, d2.y);
        if (area == 0) return;
        const int minX = std::min({d0.x, d1.x, d2.x});
        const int maxX = std::max({d0.x, d1.x, d2.x});
        const int minY = std::min({d0.y, d1.y, d2.y});
        const int maxY = std::max({d0.y, d1.y, d2.y});
        const SDL_Rect box{minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};
        SDL_Rect r{};
        if (!SDL_IntersectRect(&box, &clip_, &r)) return;
        const bool clockwise = area > 0;
        area = std::abs(area);
        const int sign = clockwise ? 1 : -1;
        // Each edge function's step along a row and down a column.
        const int stepX[3] = {sign * (d1.y - d2.y) * 2, sign * (d2.y - d0.y) * 2,
                              sign * (d0.y - d1.y) * 2};
        const int stepY[3] = {sign * (d2.x - d1.x) * 2, sign * (d0.x - d2.x) * 2,
                              sign * (d1.x - d0.x) * 2};
        const int px = r.x * 2 + 1;
        const int py = r.y * 2 + 1;
        int row[3] = {sign * Cross(d1, d2, px, py), sign * Cross(d2, d0, px, py),
                      sign * Cross(d0, d1, px, py)};
        const int bias[3] = {TopLeft(d1, d2, clockwise) ? 0 : -1,
                             TopLeft(d2, d0, clockwise) ? 0 : -1,
                             TopLeft(d0, d1, clockwise) ? 0 : -1};
        const SDL_Color c0 = v0.color;
        const SDL_Color c1 = v1.color;
        const SDL_Color c2 = v2.color;
        const bool uniform = Packed(c0) == Packed(c1) && Packed(c1) == Packed(c2);
        for (int y = 0; y < r.h; ++y) {
            // The row's span: where every edge function (plus its bias) is at
            // least zero. A narrow box is tried pixel by pixel (the inside of a
            // row is one run); a wide one is cut from each edge's linear step.
            int lo = 0;
            int hi = r.w - 1;
            if (r.w <= kNarrow) {
                auto inside = [&](int x) {
                    return row[0] + bias[0] + x * stepX[0] >= 0 &&
                           row[1] + bias[1] + x * stepX[1] >= 0 &&
                           row[2] + bias[2] + x * stepX[2] >= 0;
                };
                while (lo < r.w && !inside(lo))
                    ++lo;
                hi = lo;
                while (hi + 1 < r.w && inside(hi + 1))
                    ++hi;
                if (lo == r.w) hi = -1;
            } else {
                for (int e = 0; e < 3 && lo <= hi; ++e) {
                    const int a = row[e] + bias[e];
                    const int step = stepX[e];
                    if (step > 0) {
                        lo = std::max(lo, CeilDiv(-a, step));
                    } else if (step < 0) {
                        hi = std::min(hi, FloorDiv(a, -step));
                    } else if (a < 0) {
                        hi = -1;
                    }
                }
            }
            if (lo <= hi) {
                uint32_t* out = Row(r.y + y) + r.x;
                const int first = lo;
                const int last = hi;
                if (uniform) {
                    if (!blend) {
                        std::fill(out + first, out + last + 1, Rgb(c0.r, c0.g, c0.b));
                    } else {
                        OverSpan(out + first, last - first + 1, c0.r, c0.g, c0.b, c0.a);
                    }
                } else {
                    long long w0 = row[0] + static_cast<long long>(first) * stepX[0];
                    long long w1 = row[1] + static_cast<long long>(first) * stepX[1];
                    long long w2 = row[2] + static_cast<long long>(first) * stepX[2];
                    for (int x = first; x <= last; ++x) {
                        auto mix = [&](Uint8 a0, Uint8 a1, Uint8 a2) {
                            return static_cast<unsigned>((w0 * a0 + w1 * a1 + w2 * a2) / area);
                        };
                        const unsigned cr = mix(c0.r, c1.r, c2.r);
                        const unsigned cg = mix(c0.g, c1.g, c2.g);
                        const unsigned cb = mix(c0.b, c1.b, c2.b);
                        if (!blend) {
                            out[x] = Rgb(cr, cg, cb);
                        } else {
                            Over(out[x], cr, cg, cb, mix(c0.a, c1.a, c2.a));
                        }
                        w0 += stepX[0];
                        w1 += stepX[1];
                        w2 += stepX[2];
                    }
                }
            }
            for (int e = 0; e < 3; ++e)
                row[e] += stepY[e];
        }
    }

  private:
    // Boxes at most this wide find a row's span pixel by pixel.
    static constexpr int kNarrow = 12;
    static int FloorDiv(int a, int b) {
        const int q = a / b;
        return (a % b != 0 && a < 0) ? q - 1 : q;
    }
    static int CeilDiv(int a, int b) {
        const int q = a / b;
        return (a % b != 0 && a > 0) ? q + 1 : q;
    }

    SDL_Surface* surface_;
    SDL_Rect clip_{0, 0, 0, 0};
};

}  // namespace

const ScaledBytes& TimesOver255() {
    static const ScaledBytes table = [] {
        ScaledBytes t{};
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned x = 0; x < 256; ++x)
                t[a][x] = static_cast<uint8_t>(a * x / 255);
        }
        return t;
    }();
    return table;
}

void BlendRun(uint32_t* p, int n, unsigned keep, uint32_t add) {
    // x / 255 == (x + 1 + (x >> 8)) >> 8 for every x up to 255 * 255, which
    // leaves each product in its own 16 bits: red and blue go together.
    for (int i = 0; i < n; ++i) {
        const uint32_t d = p[i];
        uint32_t rb = (d & 0x00FF00FFu) * keep;
        uint32_t g = ((d >> 8) & 0xFFu) * keep;
        rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        g = ((g + 1u + (g >> 8)) >> 8) & 0xFFu;
        p[i] = (rb | (g << 8)) + add;
    }
}

bool FillCan(const SDL_Surface* surface) {
    return surface != nullptr && surface->pixels != nullptr && surface->format != nullptr &&
           surface->format->BytesPerPixel == 4 && surface->format->Amask == 0 &&
           surface->format->Rmask == 0x00FF0000u && surface->format->Gmask == 0x0000FF00u &&
           surface->format->Bmask == 0x000000FFu && !SDL_MUSTLOCK(surface);
}

bool FillTriangles(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Vertex* vertices,
                   int count, bool blend, const int* indices) {
    if (!FillCan(surface) || count < 3 || count % 3 != 0) return false;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint& p = vertices[indices != nullptr ? indices[i] : i].position;
        if (!(std::abs(p.x) <= kReach && std::abs(p.y) <= kReach)) return false;
    }
    const Filler fill(surface, clip);
    // SDL's software renderer takes two triangles in a row that share two
    // corners and make an upright rectangle of one colour as that rectangle,
    // drawn blended, and each other triangle on its own; corners repeated from
    // the triangle before count as the same corner (indices say which are the
    // same by themselves). The same pairing here.
    auto remap = [&](const int prev[3], int k) {
        if (indices != nullptr) return indices[k];
        if (prev[0] < 0) return k;
        for (int i = 0; i < 3; ++i) {
            if (SameCorner(vertices[prev[i]], vertices[k])) return prev[i];
        }
        return k;
    };
    auto x = [&](int k) { return vertices[k].position.x; };
    auto y = [&](int k) { return vertices[k].position.y; };
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i < count; i += 3) {
        const int k0 = remap(prev, i);
        const int k1 = remap(prev, i + 1);
        const int k2 = remap(prev, i + 2);
        if (prev[0] < 0) {
            prev[0] = k0;
            prev[1] = k1;
            prev[2] = k2;
            continue;
        }
        int shared = 0;
        for (int p : prev)
            shared += (p == k0 || p == k1 || p == k2) ? 1 : 0;
        bool quad = shared == 2;
        int a = -1;
        int b = -1;
        if (quad) {
            // Top-left corner a, bottom-right b, and the third corner of each
            // triangle, picked as SDL picks them.
            if (x(k0) <= x(k1) && y(k0) <= y(k1)) {
                a = (x(k0) <= x(k2) && y(k0) <= y(k2)) ? k0 : k2;
            } else {
                a = (x(k1) <= x(k2) && y(k1) <= y(k2)) ? k1 : k2;
            }
            if (x(k0) >= x(k1) && y(k0) >= y(k1)) {
                b = (x(k0) >= x(k2) && y(k0) >= y(k2)) ? k0 : k2;
            } else {
                b = (x(k1) >= x(k2) && y(k1) >= y(k2)) ? k1 : k2;
            }
            const int c = (k0 != a && k0 != b) ? k0 : (k1 != a && k1 != b) ? k1 : k2;
            const int c2 = (prev[0] != a && prev[0] != b)   ? prev[0]
                           : (prev[1] != a && prev[1] != b) ? prev[1]
                                                            : prev[2];
            auto right = [&](int k) {
                return (x(a) == x(k) && y(b) == y(k)) || (y(a) == y(k) && x(b) == x(k));
            };
            quad = right(c) && right(c2);
            if (quad) {
                const uint32_t colour = Packed(vertices[a].color);
                quad = colour == Packed(vertices[b].color) && colour == Packed(vertices[c].color) &&
                       colour == Packed(vertices[c2].color);
            }
        }
        if (quad) {
            const float w = x(b) - x(a);
            const float h = y(b) - y(a);
            if (w != 0.0f && h != 0.0f) fill.Rect(x(a), y(a), w, h, vertices[k0].color);
            prev[0] = -1;
        } else {
            fill.Triangle(vertices[prev[0]], vertices[prev[1]], vertices[prev[2]], blend);
            prev[0] = k0;
            prev[1] = k1;
            prev[2] = k2;
        }
    }
    if (prev[0] >= 0) fill.Triangle(vertices[prev[0]], vertices[prev[1]], vertices[prev[2]], blend);
    return true;
}

}  // namespace tilerise::desktop
