#include "platform/render/vector_picture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/building_pictures.hpp"

namespace {

namespace fs = std::filesystem;
using Kind = rt::PictureShape::Kind;

class PictureTable : public ::testing::Test {
  protected:
    void SetUp() override { rt::VectorPictures::Clear(); }
    void TearDown() override { rt::VectorPictures::Clear(); }
};

TEST_F(PictureTable, APictureOfANameAlreadyHeldReplacesItInItsPlace) {
    rt::VectorPictures::Register({"a", {{Kind::Ellipse, {1, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}}}});
    rt::VectorPictures::Register({"b", {}});
    rt::VectorPictures::Register({"a", {}});
    ASSERT_EQ(rt::VectorPictures::All().size(), 2u);
    EXPECT_EQ(rt::VectorPictures::All()[0].name, "a");
    EXPECT_TRUE(rt::VectorPictures::Find("a")->shapes.empty());
    EXPECT_EQ(rt::VectorPictures::Find("c"), nullptr);
}

struct Probe {
    const char* what;
    rt::PictureShape shape;
    int x, y;  // pixel of a 10 x 10 picture
    bool covered;
};

class PictureCoverage : public ::testing::TestWithParam<Probe> {};

TEST_P(PictureCoverage, FillsInsideItsShapeOnly) {
    const Probe& p = GetParam();
    const std::vector<uint8_t> pixels = rt::RasterisePicture({"probe", {p.shape}}, 10, 4);
    const uint8_t alpha =
        pixels[(static_cast<size_t>(p.y) * 10 + static_cast<size_t>(p.x)) * 4 + 3];
    if (p.covered) {
        EXPECT_EQ(alpha, 255) << p.what;
    } else {
        EXPECT_EQ(alpha, 0) << p.what;
    }
}

const rt::PictureShape kRounded{Kind::RoundedRect, {1, 1, 1, 1}, {0.0f, 0.0f, 1.0f, 1.0f, 0.4f}};
const rt::PictureShape kEllipse{Kind::Ellipse, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.2f}};
// A triangle with its point at the top, y down.
const rt::PictureShape kTriangle{Kind::Polygon, {1, 1, 1, 1}, {0.0f, 1.0f, 0.5f, 0.0f, 1.0f, 1.0f}};

INSTANTIATE_TEST_SUITE_P(
    Shapes, PictureCoverage,
    ::testing::Values(Probe{"rounded rectangle's middle", kRounded, 5, 5, true},
                      Probe{"rounded rectangle's cut corner", kRounded, 0, 0, false},
                      Probe{"rounded rectangle's straight edge", kRounded, 0, 5, true},
                      Probe{"ellipse's centre", kEllipse, 5, 5, true},
                      Probe{"above the flat ellipse", kEllipse, 5, 1, false},
                      Probe{"triangle's base", kTriangle, 5, 9, true},
                      Probe{"beside the triangle's point", kTriangle, 0, 1, false}));

// The picture sampled the plain way: every sample of every pixel tested
// against every shape whose box the pixel meets. The rasteriser finds the
// covered samples row by row; it must come to the same bytes.
std::vector<uint8_t> SampledOneByOne(const rt::VectorPicture& picture, int size, int samples) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    const float step = 1.0f / static_cast<float>(samples);
    const float pixel = 1.0f / static_cast<float>(size);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            const float left = static_cast<float>(px) * pixel;
            const float top = static_cast<float>(py) * pixel;
            for (const rt::PictureShape& shape : picture.shapes) {
                float x0 = 0, y0 = 0, x1 = -1, y1 = -1;
                const std::vector<float>& n = shape.numbers;
                if (shape.kind == Kind::RoundedRect && n.size() >= 4) {
                    x0 = n[0], y0 = n[1], x1 = n[2], y1 = n[3];
                } else if (shape.kind == Kind::Ellipse && n.size() >= 4) {
                    x0 = n[0] - n[2], y0 = n[1] - n[3], x1 = n[0] + n[2], y1 = n[1] + n[3];
                } else if (shape.kind == Kind::Polygon) {
                    x0 = y0 = 1e9f;
                    x1 = y1 = -1e9f;
                    for (size_t i = 0; i + 1 < n.size(); i += 2) {
                        x0 = std::min(x0, n[i]), y0 = std::min(y0, n[i + 1]);
                        x1 = std::max(x1, n[i]), y1 = std::max(y1, n[i + 1]);
                    }
                }
                if (x1 < left || x0 > left + pixel || y1 < top || y0 > top + pixel) continue;
                int covered = 0;
                for (int sy = 0; sy < samples; ++sy) {
                    for (int sx = 0; sx < samples; ++sx) {
                        const float x =
                            (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) * step) /
                            static_cast<float>(size);
                        const float y =
                            (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) * step) /
                            static_cast<float>(size);
                        if (rt::Covers(shape, x, y)) ++covered;
                    }
                }
                if (covered == 0) continue;
                const float c = static_cast<float>(covered) /
                                static_cast<float>(samples * samples) * shape.color.w;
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
            p[0] = channel(r), p[1] = channel(g), p[2] = channel(b), p[3] = channel(a);
        }
    }
    return pixels;
}

TEST_F(PictureTable, RowByRowGivesTheBytesOfSamplingEachPointAlone) {
    tilerise::RegisterGameMark();
    tilerise::RegisterBuildingPictures();
    std::vector<rt::VectorPicture> pictures = rt::VectorPictures::All();
    const rt::PictureShape kThin{Kind::RoundedRect, {1, 0, 0, 0.5f}, {0.3f, 0.0f, 0.31f, 1.0f, 0}};
    pictures.push_back(
        {"odd shapes",
         {kRounded,
          kThin,
          // A radius past half the side, a box beyond the picture.
          {Kind::RoundedRect, {0, 1, 0, 1}, {0.2f, 0.6f, 0.5f, 1.4f, 3.0f}},
          {Kind::RoundedRect, {0, 1, 1, 1}, {-0.5f, -0.5f, 0.1f, 0.1f, 0.05f}},
          // Smaller than a sample, and flat.
          {Kind::Ellipse, {1, 1, 0, 1}, {0.51f, 0.52f, 0.004f, 0.004f}},
          {Kind::Ellipse, {1, 1, 0, 1}, {0.5f, 0.5f, 0.0f, 0.3f}},
          {Kind::Ellipse, {0.2f, 0.4f, 0.6f, 0.7f}, {0.9f, 0.1f, 0.4f, 0.25f}},
          // A star (concave), a polygon with flat edges and corners on the sample
          // grid, one folded over itself, one with too few corners.
          {Kind::Polygon,
           {1, 0.5f, 0, 0.8f},
           {0.5f, 0.0f, 0.6f, 0.4f, 1.0f, 0.5f, 0.6f, 0.6f, 0.5f, 1.0f, 0.4f, 0.6f, 0.0f, 0.5f,
            0.4f, 0.4f}},
          {Kind::Polygon,
           {0, 0, 1, 1},
           {0.125f, 0.125f, 0.875f, 0.125f, 0.875f, 0.5f, 0.5f, 0.5f, 0.5f, 0.875f, 0.125f,
            0.875f}},
          {Kind::Polygon, {1, 1, 1, 0.3f}, {0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.9f}},
          {Kind::Polygon, {1, 1, 1, 1}, {0.1f, 0.1f, 0.9f, 0.9f}},
          kEllipse,
          kTriangle}});
    for (const rt::VectorPicture& picture : pictures) {
        for (const int size : {1, 3, 16, 45, 128, 200}) {
            for (const int samples : {1, 2, 4}) {
                EXPECT_EQ(rt::RasterisePicture(picture, size, samples),
                          SampledOneByOne(picture, size, samples))
                    << picture.name << " at " << size << " px, " << samples << " samples";
            }
        }
    }
}

TEST(PictureLayers, ALaterShapeIsPaintedOverAnEarlierOne) {
    const rt::VectorPicture picture{"flag",
                                    {{Kind::RoundedRect, {1, 0, 0, 1}, {0, 0, 1, 1, 0}},
                                     {Kind::RoundedRect, {0, 0, 1, 1}, {0.5f, 0, 1, 1, 0}}}};
    const std::vector<uint8_t> pixels = rt::RasterisePicture(picture, 4, 2);
    auto at = [&](int x) {
        return std::array<uint8_t, 4>{pixels[x * 4], pixels[x * 4 + 1], pixels[x * 4 + 2],
                                      pixels[x * 4 + 3]};
    };
    EXPECT_EQ(at(0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(3), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(PictureTable, ComesBackWholeFromItsPackedForm) {
    tilerise::RegisterBuildingPictures();
    ASSERT_EQ(rt::VectorPictures::All().size(), 12u);
    std::vector<float> numbers;
    std::string bytes;
    rt::PackPictures(rt::VectorPictures::All(), numbers, bytes);
    EXPECT_EQ(rt::UnpackPictures(numbers, bytes), rt::VectorPictures::All());
    // Cut short, it gives what it could read and no more.
    numbers.resize(numbers.size() / 2);
    const auto part = rt::UnpackPictures(numbers, bytes);
    EXPECT_LT(part.size(), 12u);
    for (size_t i = 0; i < part.size(); ++i)
        EXPECT_EQ(part[i], rt::VectorPictures::All()[i]);
}

// The page reads the packed table with its own reader (canvas_renderer.js):
// what it gets is the table the desktop draws, shape for shape.
TEST_F(PictureTable, ThePageReadsTheTableTheDesktopDraws) {
    const fs::path renderer = fs::path(TILERISE_SOURCE_DIR) / "apps/web/canvas_renderer.js";
    const fs::path script = fs::path(TILERISE_SOURCE_DIR) / "tests/web/unpack-pictures.mjs";
    if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no node";
    tilerise::RegisterGameMark();
    tilerise::RegisterBuildingPictures();
    ASSERT_EQ(rt::VectorPictures::All().size(), 13u);
    std::vector<float> numbers;
    std::string bytes;
    rt::PackPictures(rt::VectorPictures::All(), numbers, bytes);
    // Tests of other processes may run beside this one: a folder of its own.
    const fs::path dir =
        fs::temp_directory_path() / ("tilerise-pictures-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "numbers.f32", std::ios::binary)
        .write(reinterpret_cast<const char*>(numbers.data()),
               static_cast<std::streamsize>(numbers.size() * sizeof(float)));
    std::ofstream(dir / "bytes.bin", std::ios::binary) << bytes;
    const std::string command = "node " + script.string() + " " + renderer.string() + " " +
                                (dir / "numbers.f32").string() + " " +
                                (dir / "bytes.bin").string() + " > " + (dir / "out.json").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const nlohmann::json page = nlohmann::json::parse(std::ifstream(dir / "out.json"));
    fs::remove_all(dir);
    std::vector<rt::VectorPicture> read;
    for (const auto& picture : page) {
        rt::VectorPicture p{picture.at("name").get<std::string>(), {}};
        for (const auto& shape : picture.at("shapes")) {
            rt::PictureShape s;
            s.kind = static_cast<Kind>(shape.at("kind").get<int>());
            for (int c = 0; c < 4; ++c)
                s.color[c] = shape.at("color").at(static_cast<size_t>(c)).get<float>();
            for (const auto& n : shape.at("numbers"))
                s.numbers.push_back(n.get<float>());
            p.shapes.push_back(std::move(s));
        }
        read.push_back(std::move(p));
    }
    EXPECT_EQ(read, rt::VectorPictures::All());
}

}  // namespace
