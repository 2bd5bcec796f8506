#include "interface/camera_resolution.hpp"

#include <algorithm>
#include <set>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"

namespace tilerise {

namespace {

constexpr float kAspect16_9 = 9.0f / 16.0f;
// The aspect span between a 9:16 and a 9:19.5 screen, negative since the taller
// screen is narrower; rounded once to a float so every device gets the same t.
constexpr float kAspectSpan = static_cast<float>(9.0 / 19.5 - 9.0 / 16.0);

struct Sizes {
    float size16_9;
    float size20_9;
};

Sizes SizesFor(int boardWidth) {
    return {static_cast<float>(std::max(boardWidth, 5)), static_cast<float>(boardWidth + 1)};
}

float Fit(const Sizes& s, int screenWidth, int screenHeight) {
    // Narrow boards (under 4 cells) keep the 9:16 zoom on every screen.
    if (s.size16_9 > s.size20_9) return s.size16_9;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const float t = std::clamp((aspect - kAspect16_9) / kAspectSpan, 0.0f, 1.0f);
    return s.size16_9 + (s.size20_9 - s.size16_9) * t;
}

}  // namespace

float CameraResolution::OrthoSizeFor(int boardWidth, int screenWidth, int screenHeight) {
    return Fit(SizesFor(boardWidth), screenWidth, screenHeight);
}

float CameraResolution::CloseUpOrthoSizeFor(int columns, int rows, int screenWidth,
                                            int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return static_cast<float>(std::max(columns, 1));
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // The view is 2 x size high and 2 x size x aspect wide, in cells.
    const float byWidth = static_cast<float>(columns) / (2.0f * kCloseUpWidth * aspect);
    const float byHeight = static_cast<float>(rows) / (2.0f * kCloseUpHeight);
    return std::max(byWidth, byHeight);
}

void CameraResolution::Awake() {
    width = LevelsConfiguration::instance().Width;
    const Sizes sizes = SizesFor(width);
    orthoSize16_9 = sizes.size16_9;
    orthoSize20_9 = sizes.size20_9;
    if (Camera != nullptr) home_ = Camera->position();
    Refit();
}

void CameraResolution::Update() {
    Refit();
}

void CameraResolution::Refit() {
    if (Camera == nullptr) return;
    rt::Camera* cam = Camera->gameObject().GetComponent<rt::Camera>();
    if (cam == nullptr) return;
    const rt::ScreenInfo& screen = world().screen();
    // A board is made whole in one go: its node count tells one board from the
    // next, so the nodes are counted out only when it moves.
    const GridManager* grid = FindInScene<GridManager>();
    const int nodes = grid != nullptr ? static_cast<int>(grid->Nodes.size()) : 0;
    if (nodes == fittedNodes_ && screen.width == fittedScreenWidth_ &&
        screen.height == fittedScreenHeight_)
        return;
    fittedNodes_ = nodes;
    fittedScreenWidth_ = screen.width;
    fittedScreenHeight_ = screen.height;
    // The board on screen in distinct node columns and rows; none yet is the
    // board of play.
    int columns = width;
    int rows = 0;
    if (nodes > 0) {
        std::set<float> xs, ys;
        for (const GridNode* n : grid->Nodes) {
            xs.insert(n->Position().x);
            ys.insert(n->Position().y);
        }
        columns = static_cast<int>(xs.size());
        rows = static_cast<int>(ys.size());
    }
    const bool closeUp = columns < width && rows > 0;
    cam->orthographicSize = closeUp
                                ? CloseUpOrthoSizeFor(columns, rows, screen.width, screen.height)
                                : Fit(SizesFor(width), screen.width, screen.height);
    Camera->SetPosition(home_ - glm::vec3(0.0f, closeUp ? kCloseUpDrop : 0.0f, 0.0f));
}

}  // namespace tilerise
