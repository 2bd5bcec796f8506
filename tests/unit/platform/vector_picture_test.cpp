#include "platform/render/vector_picture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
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
