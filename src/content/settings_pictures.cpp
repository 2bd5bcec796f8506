#include "content/settings_pictures.hpp"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/vector_picture.hpp"

namespace tilerise {
namespace {

using Kind = rt::PictureShape::Kind;

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The gear's hole shows the quiet button plate it sits on.
constexpr glm::vec4 kPlate{0.22f, 0.36f, 0.66f, 1.0f};
constexpr glm::vec4 kBoard{0.12f, 0.19f, 0.38f, 1.0f};
constexpr glm::vec4 kOrange{1.0f, 0.62f, 0.11f, 1.0f};
constexpr glm::vec4 kBlue{0.16f, 0.29f, 0.85f, 1.0f};
constexpr glm::vec4 kMint{0.55f, 0.85f, 0.72f, 1.0f};

rt::PictureShape Oval(float cx, float cy, float r, glm::vec4 color) {
    return {Kind::Ellipse, color, {cx, cy, r, r}};
}

rt::PictureShape Box(float x0, float y0, float x1, float y1, float radius, glm::vec4 color) {
    return {Kind::RoundedRect, color, {x0, y0, x1, y1, radius}};
}

rt::VectorPicture Gear() {
    rt::VectorPicture gear{kGearPicture, {}};
    constexpr int kTeeth = 8;
    constexpr float kInner = 0.30f;
    constexpr float kOuter = 0.47f;
    constexpr float kHalfWidth = 0.09f;
    // Each tooth a square-ended bar from the body out to the rim, turned into place.
    for (int i = 0; i < kTeeth; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kTeeth;
        const float c = std::cos(a);
        const float s = std::sin(a);
        std::vector<float> corners;
        for (const auto& [along, across] :
             {std::pair{kInner, -kHalfWidth}, std::pair{kOuter, -kHalfWidth},
              std::pair{kOuter, kHalfWidth}, std::pair{kInner, kHalfWidth}}) {
            corners.push_back(0.5f + along * c - across * s);
            corners.push_back(0.5f + along * s + across * c);
        }
        gear.shapes.push_back({Kind::Polygon, kWhite, corners});
    }
    gear.shapes.push_back(Oval(0.5f, 0.5f, 0.35f, kWhite));
    gear.shapes.push_back(Oval(0.5f, 0.5f, 0.14f, kPlate));
    return gear;
}

// A 3 x 3 board: the tapped tile in the middle ringed in white, the three
// equal tiles that touch it in the same orange, the rest other numbers, and a
// fingertip on the tapped one.
rt::VectorPicture HowToPlay() {
    rt::VectorPicture board{kHowToPlayPicture, {Box(0.0f, 0.0f, 1.0f, 1.0f, 0.1f, kBoard)}};
    constexpr float kCell = 0.3f;
    constexpr float kMargin = 0.05f;
    constexpr float kInset = 0.02f;
    const glm::vec4 colours[3][3] = {
        {kBlue, kOrange, kMint}, {kOrange, kOrange, kBlue}, {kMint, kOrange, kBlue}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float x = kMargin + kCell * static_cast<float>(col);
            const float y = kMargin + kCell * static_cast<float>(row);
            if (row == 1 && col == 1)
                board.shapes.push_back(Box(x, y, x + kCell, y + kCell, 0.06f, kWhite));
            board.shapes.push_back(Box(x + kInset, y + kInset, x + kCell - kInset,
                                       y + kCell - kInset, 0.05f, colours[row][col]));
        }
    }
    board.shapes.push_back(Oval(0.58f, 0.58f, 0.07f, kWhite));
    board.shapes.push_back(Box(0.55f, 0.6f, 0.75f, 0.92f, 0.07f, kWhite));
    return board;
}

}  // namespace

void RegisterSettingsPictures() {
    rt::VectorPictures::Register(Gear());
    rt::VectorPictures::Register(HowToPlay());
}

}  // namespace tilerise
