#include "content/building_pictures.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/vector_picture.hpp"

namespace tilerise {
namespace {

using Kind = rt::PictureShape::Kind;

constexpr glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            alpha};
}

// The city's small palette: walls and roofs that read on every tile colour.
constexpr uint32_t kWall = 0xF2EBD6;
constexpr uint32_t kRoof = 0xC73D2E;
constexpr uint32_t kStone = 0xB8B8B0;
constexpr uint32_t kSlate = 0x7C8094;
constexpr uint32_t kDark = 0x3A3F4D;
constexpr uint32_t kGlass = 0x8CC7EB;
constexpr uint32_t kGlassDeep = 0x4F86AD;
constexpr uint32_t kBrick = 0xA85C42;
constexpr uint32_t kGold = 0xF5C747;
constexpr uint32_t kGreen = 0x5CB357;
constexpr uint32_t kSand = 0xE6C785;
constexpr uint32_t kSandShade = 0xC29F5C;
constexpr uint32_t kTeal = 0x3FA3A3;
constexpr uint32_t kSmoke = 0xE4E9F2;

// A shape as plain data, so the designs below sit in the program's read-only
// data rather than being built by code at start: RoundedRect x0, y0, x1, y1,
// radius; Ellipse cx, cy, rx, ry; Polygon the corners' x, y in order.
struct ShapeData {
    Kind kind = Kind::RoundedRect;
    uint32_t rgb = 0;
    float alpha = 1.0f;
    uint8_t count = 0;
    std::array<float, 16> numbers{};
};

constexpr ShapeData Rect(float x0, float y0, float x1, float y1, float r, uint32_t rgb) {
    return {Kind::RoundedRect, rgb, 1.0f, 5, {x0, y0, x1, y1, r}};
}

constexpr ShapeData Oval(float cx, float cy, float rx, float ry, uint32_t rgb) {
    return {Kind::Ellipse, rgb, 1.0f, 4, {cx, cy, rx, ry}};
}

// More corners than the array holds does not compile (a write out of bounds in
// a constant expression).
constexpr ShapeData Poly(std::initializer_list<float> xy, uint32_t rgb) {
    ShapeData shape{Kind::Polygon, rgb, 1.0f, static_cast<uint8_t>(xy.size()), {}};
    size_t i = 0;
    for (float v : xy)
        shape.numbers.at(i++) = v;
    return shape;
}

// A soft shadow the building stands on, so it sits on the tile's face.
constexpr ShapeData Ground(float halfWidth) {
    return {Kind::Ellipse, 0x000000, 0.28f, 4, {0.5f, 0.93f, halfWidth, 0.05f}};
}

rt::PictureShape ShapeOf(const ShapeData& data) {
    return {data.kind, Hex(data.rgb, data.alpha),
            std::vector<float>(data.numbers.begin(), data.numbers.begin() + data.count)};
}

// Any run of shapes: a plain array of them, or the std::array a design builds.
template <typename Shapes>
rt::VectorPicture PictureOf(const char* name, const Shapes& shapes) {
    rt::VectorPicture picture{name, {}};
    picture.shapes.reserve(std::size(shapes));
    for (const ShapeData& shape : shapes)
        picture.shapes.push_back(ShapeOf(shape));
    return picture;
}

// A cottage: a steep red gable over cream walls, a chimney beside it.
constexpr ShapeData kHouse[] = {Ground(0.36f),
                                Rect(0.62f, 0.22f, 0.73f, 0.46f, 0.01f, kBrick),
                                Rect(0.22f, 0.52f, 0.78f, 0.92f, 0.02f, kWall),
                                Poly({0.12f, 0.58f, 0.50f, 0.12f, 0.88f, 0.58f}, kRoof),
                                Rect(0.43f, 0.66f, 0.57f, 0.92f, 0.03f, kDark),
                                Rect(0.26f, 0.62f, 0.37f, 0.73f, 0.01f, kGlass),
                                Rect(0.63f, 0.62f, 0.74f, 0.73f, 0.01f, kGlass)};
// A shop: low and wide, a striped awning over a big window, a gold sign.
constexpr ShapeData kShop[] = {
    Ground(0.44f),
    Rect(0.12f, 0.40f, 0.88f, 0.92f, 0.02f, kWall),
    Rect(0.08f, 0.32f, 0.92f, 0.42f, 0.02f, kDark),
    Rect(0.26f, 0.16f, 0.74f, 0.30f, 0.03f, kGold),
    Poly({0.08f, 0.42f, 0.92f, 0.42f, 0.96f, 0.56f, 0.04f, 0.56f}, kRoof),
    Poly({0.22f, 0.42f, 0.36f, 0.42f, 0.38f, 0.56f, 0.20f, 0.56f}, kWall),
    Poly({0.50f, 0.42f, 0.64f, 0.42f, 0.66f, 0.56f, 0.48f, 0.56f}, kWall),
    Poly({0.78f, 0.42f, 0.88f, 0.42f, 0.92f, 0.56f, 0.76f, 0.56f}, kWall),
    Rect(0.18f, 0.62f, 0.56f, 0.86f, 0.01f, kGlass),
    Rect(0.62f, 0.62f, 0.80f, 0.92f, 0.02f, kDark)};
// A watchtower: one narrow stone shaft, battlements, a teal spire.
constexpr ShapeData kTower[] = {
    Ground(0.24f),
    Rect(0.30f, 0.84f, 0.70f, 0.92f, 0.01f, kSlate),
    Rect(0.41f, 0.40f, 0.59f, 0.86f, 0.0f, kSlate),
    Poly({0.41f, 0.42f, 0.20f, 0.30f, 0.80f, 0.30f, 0.59f, 0.42f}, kSlate),
    Rect(0.20f, 0.22f, 0.80f, 0.31f, 0.0f, kSlate),
    Rect(0.20f, 0.14f, 0.31f, 0.23f, 0.0f, kSlate),
    Rect(0.445f, 0.14f, 0.555f, 0.23f, 0.0f, kSlate),
    Rect(0.69f, 0.14f, 0.80f, 0.23f, 0.0f, kSlate),
    Rect(0.26f, 0.31f, 0.74f, 0.34f, 0.0f, kTeal),
    Rect(0.46f, 0.50f, 0.54f, 0.62f, 0.04f, kDark),
    Rect(0.46f, 0.70f, 0.54f, 0.82f, 0.04f, kDark)};
// A domed hall: a wide teal dome on a columned base, a gold finial.
constexpr ShapeData kDome[] = {Ground(0.46f),
                               Oval(0.50f, 0.56f, 0.38f, 0.34f, kTeal),
                               Rect(0.47f, 0.10f, 0.53f, 0.24f, 0.02f, kGold),
                               Oval(0.50f, 0.10f, 0.05f, 0.05f, kGold),
                               Rect(0.04f, 0.54f, 0.96f, 0.64f, 0.01f, kWall),
                               Rect(0.10f, 0.64f, 0.90f, 0.92f, 0.0f, kWall),
                               Rect(0.22f, 0.68f, 0.30f, 0.90f, 0.03f, kDark),
                               Rect(0.36f, 0.68f, 0.44f, 0.90f, 0.03f, kDark),
                               Rect(0.56f, 0.68f, 0.64f, 0.90f, 0.03f, kDark),
                               Rect(0.70f, 0.68f, 0.78f, 0.90f, 0.03f, kDark)};
// A works: a sawtooth roof of glass, a tall chimney trailing smoke.
constexpr ShapeData kFactory[] = {Ground(0.44f),
                                  Rect(0.68f, 0.18f, 0.82f, 0.60f, 0.01f, kBrick),
                                  Rect(0.66f, 0.16f, 0.84f, 0.22f, 0.01f, kDark),
                                  Oval(0.80f, 0.10f, 0.09f, 0.06f, kSmoke),
                                  Oval(0.92f, 0.05f, 0.06f, 0.04f, kSmoke),
                                  Rect(0.10f, 0.58f, 0.90f, 0.92f, 0.02f, kBrick),
                                  Poly({0.10f, 0.60f, 0.10f, 0.38f, 0.36f, 0.60f}, kGlassDeep),
                                  Poly({0.36f, 0.60f, 0.36f, 0.38f, 0.62f, 0.60f}, kGlassDeep),
                                  Rect(0.18f, 0.70f, 0.32f, 0.82f, 0.01f, kGold),
                                  Rect(0.42f, 0.70f, 0.56f, 0.82f, 0.01f, kGold),
                                  Rect(0.66f, 0.70f, 0.80f, 0.92f, 0.01f, kDark)};
// A block of flats: tall and square, a grid of lit windows, a roof garden.
constexpr std::array<ShapeData, 17> Apartments() {
    std::array<ShapeData, 17> shapes{Ground(0.34f), Rect(0.20f, 0.12f, 0.80f, 0.92f, 0.02f, kSand),
                                     Rect(0.16f, 0.08f, 0.84f, 0.14f, 0.01f, kStone),
                                     Rect(0.26f, 0.02f, 0.52f, 0.09f, 0.03f, kGreen)};
    // A grid of lit windows, one of them gold, then the door.
    size_t next = 4;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const float x = 0.27f + 0.17f * static_cast<float>(column);
            const float y = 0.20f + 0.15f * static_cast<float>(row);
            shapes[next++] =
                Rect(x, y, x + 0.12f, y + 0.09f, 0.01f, row == 1 && column == 2 ? kGold : kGlass);
        }
    }
    shapes[next] = Rect(0.43f, 0.80f, 0.57f, 0.92f, 0.01f, kDark);
    return shapes;
}
constexpr std::array<ShapeData, 17> kApartments = Apartments();
// A chapel: a long nave and a tall slate spire with a gold cross.
constexpr ShapeData kChurch[] = {
    Ground(0.42f),
    Rect(0.10f, 0.56f, 0.60f, 0.92f, 0.02f, kWall),
    Poly({0.06f, 0.58f, 0.35f, 0.34f, 0.64f, 0.58f}, kRoof),
    Rect(0.60f, 0.36f, 0.86f, 0.92f, 0.01f, kWall),
    Poly({0.57f, 0.38f, 0.73f, 0.10f, 0.89f, 0.38f}, kDark),
    Rect(0.71f, 0.00f, 0.75f, 0.13f, 0.0f, kGold),
    Rect(0.67f, 0.03f, 0.79f, 0.06f, 0.0f, kGold),
    Oval(0.73f, 0.50f, 0.06f, 0.06f, kGold),
    Poly({0.29f, 0.92f, 0.29f, 0.74f, 0.35f, 0.68f, 0.41f, 0.74f, 0.41f, 0.92f}, kDark)};
// A high-rise: the tallest thing in town, stepped top, a mast and its light.
constexpr ShapeData kSkyscraper[] = {Ground(0.24f),
                                     Rect(0.34f, 0.18f, 0.66f, 0.94f, 0.01f, kGlass),
                                     Rect(0.38f, 0.10f, 0.62f, 0.19f, 0.01f, kStone),
                                     Rect(0.485f, 0.02f, 0.515f, 0.11f, 0.0f, kDark),
                                     Oval(0.50f, 0.025f, 0.03f, 0.025f, kRoof),
                                     Rect(0.50f, 0.18f, 0.66f, 0.94f, 0.0f, kGlassDeep),
                                     Rect(0.34f, 0.30f, 0.66f, 0.32f, 0.0f, kDark),
                                     Rect(0.34f, 0.44f, 0.66f, 0.46f, 0.0f, kDark),
                                     Rect(0.34f, 0.58f, 0.66f, 0.60f, 0.0f, kDark),
                                     Rect(0.34f, 0.72f, 0.66f, 0.74f, 0.0f, kDark)};
// An arena: a wide bowl round a green pitch, floodlights either side.
constexpr ShapeData kStadium[] = {Ground(0.46f),
                                  Rect(0.10f, 0.26f, 0.14f, 0.62f, 0.0f, kDark),
                                  Rect(0.86f, 0.26f, 0.90f, 0.62f, 0.0f, kDark),
                                  Rect(0.06f, 0.20f, 0.18f, 0.28f, 0.02f, kGold),
                                  Rect(0.82f, 0.20f, 0.94f, 0.28f, 0.02f, kGold),
                                  Oval(0.50f, 0.68f, 0.46f, 0.24f, kStone),
                                  Oval(0.50f, 0.66f, 0.32f, 0.14f, kGreen),
                                  Rect(0.495f, 0.53f, 0.505f, 0.79f, 0.0f, kWall),
                                  Oval(0.50f, 0.66f, 0.05f, 0.03f, kWall)};
// A keep: crenellated walls between two round-roofed turrets, a flag.
constexpr ShapeData kCastle[] = {
    Ground(0.44f),
    Rect(0.80f, 0.02f, 0.82f, 0.16f, 0.0f, kDark),
    Poly({0.82f, 0.02f, 0.94f, 0.06f, 0.82f, 0.10f}, kGold),
    Rect(0.24f, 0.46f, 0.76f, 0.92f, 0.01f, kStone),
    Rect(0.24f, 0.38f, 0.34f, 0.47f, 0.0f, kStone),
    Rect(0.45f, 0.38f, 0.55f, 0.47f, 0.0f, kStone),
    Rect(0.66f, 0.38f, 0.76f, 0.47f, 0.0f, kStone),
    Rect(0.08f, 0.32f, 0.28f, 0.92f, 0.01f, kStone),
    Rect(0.72f, 0.32f, 0.92f, 0.92f, 0.01f, kStone),
    Poly({0.05f, 0.34f, 0.18f, 0.10f, 0.31f, 0.34f}, kRoof),
    Poly({0.69f, 0.34f, 0.82f, 0.10f, 0.95f, 0.34f}, kRoof),
    Poly({0.40f, 0.92f, 0.40f, 0.70f, 0.50f, 0.62f, 0.60f, 0.70f, 0.60f, 0.92f}, kDark)};
// A lighthouse: a tapering striped tower, a gold lamp and its beam.
constexpr ShapeData kLighthouse[] = {
    Ground(0.40f),
    Poly({0.62f, 0.22f, 0.98f, 0.10f, 0.98f, 0.36f}, 0xFFE9A8),
    Poly({0.14f, 0.94f, 0.26f, 0.82f, 0.44f, 0.78f, 0.66f, 0.80f, 0.80f, 0.86f, 0.88f, 0.94f},
         kDark),
    Poly({0.36f, 0.92f, 0.42f, 0.34f, 0.58f, 0.34f, 0.64f, 0.92f}, kWall),
    Poly({0.385f, 0.70f, 0.395f, 0.58f, 0.605f, 0.58f, 0.615f, 0.70f}, kRoof),
    Poly({0.405f, 0.48f, 0.412f, 0.40f, 0.588f, 0.40f, 0.595f, 0.48f}, kRoof),
    Rect(0.34f, 0.32f, 0.66f, 0.36f, 0.01f, kDark),
    Rect(0.40f, 0.20f, 0.60f, 0.33f, 0.02f, kGold),
    Poly({0.36f, 0.21f, 0.50f, 0.06f, 0.64f, 0.21f}, kRoof)};
// A pyramid: one great triangle, its shaded face and a gold capstone.
constexpr ShapeData kPyramid[] = {Ground(0.46f),
                                  Poly({0.04f, 0.92f, 0.50f, 0.12f, 0.96f, 0.92f}, kSand),
                                  Poly({0.50f, 0.12f, 0.96f, 0.92f, 0.62f, 0.92f}, kSandShade),
                                  Poly({0.50f, 0.12f, 0.555f, 0.22f, 0.445f, 0.22f}, kGold),
                                  Rect(0.44f, 0.78f, 0.54f, 0.92f, 0.0f, kDark)};

std::vector<rt::VectorPicture> Designs() {
    return {PictureOf("House", kHouse),           PictureOf("Shop", kShop),
            PictureOf("Tower", kTower),           PictureOf("Dome", kDome),
            PictureOf("Factory", kFactory),       PictureOf("Apartments", kApartments),
            PictureOf("Church", kChurch),         PictureOf("Skyscraper", kSkyscraper),
            PictureOf("Stadium", kStadium),       PictureOf("Castle", kCastle),
            PictureOf("Lighthouse", kLighthouse), PictureOf("Pyramid", kPyramid)};
}

// The game's mark: three numbered blocks rising on an orange plate, the
// tallest with a roof, a small spark above them.
constexpr ShapeData kLogo[] = {Rect(0.0f, 0.0f, 1.0f, 1.0f, 0.22f, 0xFF9F1C),
                               Rect(0.14f, 0.58f, 0.38f, 0.86f, 0.05f, 0x1A1A2E),
                               Rect(0.40f, 0.44f, 0.60f, 0.86f, 0.05f, 0x1F3160),
                               Rect(0.62f, 0.30f, 0.82f, 0.86f, 0.05f, 0xFFFFFF),
                               Poly({0.60f, 0.30f, 0.72f, 0.16f, 0.84f, 0.30f}, 0xFFFFFF),
                               Poly({0.30f, 0.10f, 0.33f, 0.19f, 0.42f, 0.22f, 0.33f, 0.25f, 0.30f,
                                     0.34f, 0.27f, 0.25f, 0.18f, 0.22f, 0.27f, 0.19f},
                                    0xFFFFFF)};

}  // namespace

void RegisterGameMark() {
    rt::VectorPictures::Register(PictureOf("logo", kLogo));
}

void RegisterBuildingPictures() {
    for (rt::VectorPicture& picture : Designs())
        rt::VectorPictures::Register(std::move(picture));
}

}  // namespace tilerise
