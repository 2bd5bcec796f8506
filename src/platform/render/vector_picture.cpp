#include "platform/render/vector_picture.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rt {
namespace {

std::vector<VectorPicture>& Table() {
    static std::vector<VectorPicture> table;
    return table;
}

bool InRoundedRect(const std::vector<float>& n, float x, float y) {
    if (n.size() < 5) return false;
    const float x0 = n[0], y0 = n[1], x1 = n[2], y1 = n[3];
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const float r = std::clamp(n[4], 0.0f, 0.5f * std::min(x1 - x0, y1 - y0));
    const float dx = x - std::clamp(x, x0 + r, x1 - r);
    const float dy = y - std::clamp(y, y0 + r, y1 - r);
    return dx * dx + dy * dy <= r * r;
}

bool InEllipse(const std::vector<float>& n, float x, float y) {
    if (n.size() < 4 || n[2] <= 0.0f || n[3] <= 0.0f) return false;
    const float dx = (x - n[0]) / n[2];
    const float dy = (y - n[1]) / n[3];
    return dx * dx + dy * dy <= 1.0f;
}

struct Bounds {
    float x0, y0, x1, y1;
};

// The box a shape stays inside, so a pixel outside it need not be sampled.
Bounds BoundsOf(const PictureShape& shape) {
    const std::vector<float>& n = shape.numbers;
    switch (shape.kind) {
        case PictureShape::Kind::RoundedRect:
            if (n.size() >= 4) return {n[0], n[1], n[2], n[3]};
            break;
        case PictureShape::Kind::Ellipse:
            if (n.size() >= 4) return {n[0] - n[2], n[1] - n[3], n[0] + n[2], n[1] + n[3]};
            break;
        case PictureShape::Kind::Polygon: {
            Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
            for (size_t i = 0; i + 1 < n.size(); i += 2) {
                b = {std::min(b.x0, n[i]), std::min(b.y0, n[i + 1]), std::max(b.x1, n[i]),
                     std::max(b.y1, n[i + 1])};
            }
            return b;
        }
    }
    return {0, 0, -1, -1};
}

bool InPolygon(const std::vector<float>& n, float x, float y) {
    const size_t corners = n.size() / 2;
    if (corners < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = corners - 1; i < corners; j = i++) {
        const float ax = n[2 * i], ay = n[2 * i + 1];
        const float bx = n[2 * j], by = n[2 * j + 1];
        if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax) inside = !inside;
    }
    return inside;
}

}  // namespace

void VectorPictures::Register(VectorPicture picture) {
    auto& table = Table();
    for (VectorPicture& held : table) {
        if (held.name == picture.name) {
            held = std::move(picture);
            return;
        }
    }
    table.push_back(std::move(picture));
}

const VectorPicture* VectorPictures::Find(std::string_view name) {
    for (const VectorPicture& held : Table()) {
        if (held.name == name) return &held;
    }
    return nullptr;
}

const std::vector<VectorPicture>& VectorPictures::All() {
    return Table();
}

void VectorPictures::Clear() {
    Table().clear();
}

bool Covers(const PictureShape& shape, float x, float y) {
    switch (shape.kind) {
        case PictureShape::Kind::RoundedRect:
            return InRoundedRect(shape.numbers, x, y);
        case PictureShape::Kind::Ellipse:
            return InEllipse(shape.numbers, x, y);
        case PictureShape::Kind::Polygon:
            return InPolygon(shape.numbers, x, y);
    }
    return false;
}

namespace {

// The columns of one row of samples a shape covers, [first, last) for
// columns begin..end (the samples' x in xs). A rounded rectangle and an
// ellipse meet a row in one run: each test is a sum of squares of distances
// that shrink towards the middle and grow past it, in monotone float steps, so
// the run's ends are found by testing inward from either side. A polygon's
// test counts the edges whose crossing lies right of the sample; the crossings
// are the same numbers for every sample of the row, so they are worked out
// once and the samples walked past them in order. Either way each sample is
// judged exactly as Covers judges it.
struct RowRuns {
    std::vector<float> crossings;
    std::vector<std::pair<int, int>> runs;
};

void CoveredRuns(const PictureShape& shape, const std::vector<float>& xs, float y, int begin,
                 int end, RowRuns& out) {
    out.runs.clear();
    if (begin >= end) return;
    if (shape.kind != PictureShape::Kind::Polygon) {
        int first = begin;
        while (first < end && !Covers(shape, xs[static_cast<size_t>(first)], y))
            ++first;
        if (first == end) return;
        int last = end;
        while (last > first + 1 && !Covers(shape, xs[static_cast<size_t>(last - 1)], y))
            --last;
        out.runs.emplace_back(first, last);
        return;
    }
    const std::vector<float>& n = shape.numbers;
    const size_t corners = n.size() / 2;
    if (corners < 3) return;
    std::vector<float>& cross = out.crossings;
    cross.clear();
    for (size_t i = 0, j = corners - 1; i < corners; j = i++) {
        const float ax = n[2 * i], ay = n[2 * i + 1];
        const float bx = n[2 * j], by = n[2 * j + 1];
        if ((ay > y) == (by > y)) continue;
        // No sample lies left of a crossing that is not a number: it never counts.
        const float at = (bx - ax) * (y - ay) / (by - ay) + ax;
        if (!std::isnan(at)) cross.push_back(at);
    }
    std::sort(cross.begin(), cross.end());
    // Inside where an odd number of crossings lie strictly right of x.
    size_t passed = 0;  // crossings at or left of x
    int runStart = -1;
    for (int c = begin; c < end; ++c) {
        const float x = xs[static_cast<size_t>(c)];
        while (passed < cross.size() && cross[passed] <= x)
            ++passed;
        const bool inside = (cross.size() - passed) % 2 == 1;
        if (inside && runStart < 0) runStart = c;
        if (!inside && runStart >= 0) {
            out.runs.emplace_back(runStart, c);
            runStart = -1;
        }
        // Past the last crossing nothing more is inside.
        if (passed == cross.size() && runStart < 0) break;
    }
    if (runStart >= 0) out.runs.emplace_back(runStart, end);
}

}  // namespace

std::vector<uint8_t> RasterisePicture(const VectorPicture& picture, int size, int samples) {
    size = std::max(size, 0);
    samples = std::max(samples, 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    const float step = 1.0f / static_cast<float>(samples);
    const float total = static_cast<float>(samples * samples);
    const float pixel = 1.0f / static_cast<float>(std::max(size, 1));
    const size_t shapes = picture.shapes.size();
    std::vector<Bounds> bounds;
    bounds.reserve(shapes);
    for (const PictureShape& shape : picture.shapes)
        bounds.push_back(BoundsOf(shape));
    // A sample's place across (or down): the same for every row (or column).
    const size_t across = static_cast<size_t>(size) * static_cast<size_t>(samples);
    std::vector<float> at(across);
    for (int p = 0; p < size; ++p) {
        for (int k = 0; k < samples; ++k) {
            at[static_cast<size_t>(p) * static_cast<size_t>(samples) + static_cast<size_t>(k)] =
                (static_cast<float>(p) + (static_cast<float>(k) + 0.5f) * step) /
                static_cast<float>(size);
        }
    }
    // The pixels of a row each shape's box reaches: those alone are sampled for it.
    std::vector<std::pair<int, int>> reach(shapes, {0, 0});
    for (size_t k = 0; k < shapes; ++k) {
        const Bounds& box = bounds[k];
        int lo = size;
        int hi = 0;
        for (int px = 0; px < size; ++px) {
            const float left = static_cast<float>(px) * pixel;
            if (box.x1 < left || box.x0 > left + pixel) continue;
            lo = std::min(lo, px);
            hi = px + 1;
        }
        reach[k] = {lo, hi};
    }
    // Samples covered in each pixel of the row, by shape.
    std::vector<int> covered(shapes * static_cast<size_t>(size));
    RowRuns row;
    for (int py = 0; py < size; ++py) {
        std::fill(covered.begin(), covered.end(), 0);
        const float top = static_cast<float>(py) * pixel;
        for (size_t k = 0; k < shapes; ++k) {
            const Bounds& box = bounds[k];
            if (box.y1 < top || box.y0 > top + pixel) continue;
            const auto [lo, hi] = reach[k];
            // Pixels within the reach may still lie outside the box (a box
            // between two pixels' edges): those are skipped when counting.
            int* counts = covered.data() + k * static_cast<size_t>(size);
            for (int sy = 0; sy < samples; ++sy) {
                const float y = at[static_cast<size_t>(py) * static_cast<size_t>(samples) +
                                   static_cast<size_t>(sy)];
                CoveredRuns(picture.shapes[k], at, y, lo * samples, hi * samples, row);
                for (const auto& [first, last] : row.runs) {
                    for (int px = first / samples; px * samples < last; ++px) {
                        counts[px] +=
                            std::min(last, (px + 1) * samples) - std::max(first, px * samples);
                    }
                }
            }
        }
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            const float left = static_cast<float>(px) * pixel;
            for (size_t k = 0; k < shapes; ++k) {
                const PictureShape& shape = picture.shapes[k];
                const Bounds& box = bounds[k];
                if (box.x1 < left || box.x0 > left + pixel || box.y1 < top || box.y0 > top + pixel)
                    continue;
                const int n = covered[k * static_cast<size_t>(size) + static_cast<size_t>(px)];
                if (n == 0) continue;
                // Straight colour "over" straight colour.
                const float c = static_cast<float>(n) / total * shape.color.w;
                const float out = c + a * (1.0f - c);
                if (out <= 0.0f) continue;
                r = (shape.color.x * c + r * a * (1.0f - c)) / out;
                g = (shape.color.y * c + g * a * (1.0f - c)) / out;
                b = (shape.color.z * c + b * a * (1.0f - c)) / out;
                a = out;
            }
            uint8_t* p = &pixels[(static_cast<size_t>(py) * static_cast<size_t>(size) +
                                  static_cast<size_t>(px)) *
                                 4];
            auto channel = [](float v) {
                return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            };
            p[0] = channel(r);
            p[1] = channel(g);
            p[2] = channel(b);
            p[3] = channel(a);
        }
    }
    return pixels;
}

void PackPictures(const std::vector<VectorPicture>& pictures, std::vector<float>& numbers,
                  std::string& bytes) {
    numbers.clear();
    bytes.clear();
    numbers.push_back(static_cast<float>(pictures.size()));
    for (const VectorPicture& picture : pictures) {
        numbers.push_back(static_cast<float>(bytes.size()));
        numbers.push_back(static_cast<float>(picture.name.size()));
        bytes += picture.name;
        numbers.push_back(static_cast<float>(picture.shapes.size()));
        for (const PictureShape& shape : picture.shapes) {
            numbers.push_back(static_cast<float>(shape.kind));
            for (int i = 0; i < 4; ++i)
                numbers.push_back(shape.color[i]);
            numbers.push_back(static_cast<float>(shape.numbers.size()));
            numbers.insert(numbers.end(), shape.numbers.begin(), shape.numbers.end());
        }
    }
}

std::vector<VectorPicture> UnpackPictures(const std::vector<float>& numbers,
                                          const std::string& bytes) {
    std::vector<VectorPicture> pictures;
    size_t i = 0;
    auto next = [&](float& v) {
        if (i >= numbers.size()) return false;
        v = numbers[i++];
        return true;
    };
    auto count = [](float v) { return v >= 0.0f ? static_cast<size_t>(v) : size_t{0}; };
    float n = 0;
    if (!next(n)) return pictures;
    for (size_t p = 0, pictureCount = count(n); p < pictureCount; ++p) {
        float offset = 0, length = 0, shapes = 0;
        if (!next(offset) || !next(length) || !next(shapes)) return pictures;
        if (count(offset) + count(length) > bytes.size()) return pictures;
        VectorPicture picture{bytes.substr(count(offset), count(length)), {}};
        for (size_t s = 0, shapeCount = count(shapes); s < shapeCount; ++s) {
            PictureShape shape;
            float kind = 0, values = 0;
            if (!next(kind) || count(kind) > 2) return pictures;
            shape.kind = static_cast<PictureShape::Kind>(count(kind));
            for (int c = 0; c < 4; ++c) {
                if (!next(shape.color[c])) return pictures;
            }
            if (!next(values) || i + count(values) > numbers.size()) return pictures;
            shape.numbers.assign(numbers.begin() + static_cast<std::ptrdiff_t>(i),
                                 numbers.begin() + static_cast<std::ptrdiff_t>(i + count(values)));
            i += count(values);
            picture.shapes.push_back(std::move(shape));
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

}  // namespace rt
