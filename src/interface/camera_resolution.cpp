#include "interface/camera_resolution.hpp"

#include <algorithm>

#include "foundation/configuration/levels_configuration.hpp"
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

void CameraResolution::Awake() {
    width = LevelsConfiguration::instance().Width;
    const Sizes sizes = SizesFor(width);
    orthoSize16_9 = sizes.size16_9;
    orthoSize20_9 = sizes.size20_9;
    if (Camera == nullptr) return;
    rt::Camera* cam = Camera->gameObject().GetComponent<rt::Camera>();
    if (cam == nullptr) return;
    const rt::ScreenInfo& screen = world().screen();
    cam->orthographicSize = Fit(sizes, screen.width, screen.height);
}

}  // namespace tilerise
