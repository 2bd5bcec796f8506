#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace rt {

// One filled shape of a picture, in picture units: 0..1 across and down, the
// origin at the top-left.
struct PictureShape {
    enum class Kind : uint8_t { RoundedRect, Ellipse, Polygon };
    Kind kind = Kind::RoundedRect;
    glm::vec4 color{1, 1, 1, 1};  // straight, not premultiplied
    // RoundedRect: x0, y0, x1, y1, corner radius. Ellipse: cx, cy, rx, ry.
    // Polygon: x, y of each corner in order (a simple polygon, even-odd filled).
    std::vector<float> numbers;

    bool operator==(const PictureShape&) const = default;
};

// A named flat picture: shapes painted over each other, first to last, each in
// its own colour. Every rasteriser draws the same table, so the front-ends
// cannot come to disagree about how a picture looks.
struct VectorPicture {
    std::string name;
    std::vector<PictureShape> shapes;

    bool operator==(const VectorPicture&) const = default;
};

// The pictures a game hands the rasterisers, by name, in the order registered.
class VectorPictures {
  public:
    // A picture of a name already held replaces it in its place.
    static void Register(VectorPicture picture);
    static const VectorPicture* Find(std::string_view name);
    static const std::vector<VectorPicture>& All();
    static void Clear();
};

// Whether the shape covers the point (picture units).
bool Covers(const PictureShape& shape, float x, float y);

// The picture at size x size pixels, straight RGBA rows from the top, each pixel
// sampled samples x samples times for smooth edges.
std::vector<uint8_t> RasterisePicture(const VectorPicture& picture, int size, int samples = 4);

// The table as numbers and text for a front-end that draws with its own tools:
// numbers = [picture count, then per picture: name offset, name length, shape
// count, then per shape: kind, r, g, b, a, number count, numbers...]; the names
// are UTF-8 in bytes.
void PackPictures(const std::vector<VectorPicture>& pictures, std::vector<float>& numbers,
                  std::string& bytes);
// The table back from its packed form; what cannot be read ends it early.
std::vector<VectorPicture> UnpackPictures(const std::vector<float>& numbers,
                                          const std::string& bytes);

}  // namespace rt
