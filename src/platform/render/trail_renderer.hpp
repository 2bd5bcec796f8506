#pragma once

#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/component.hpp"

namespace rt {

// A colour at a point of a gradient, time in [0, 1]. Only rgb counts: opacity
// comes from the alpha keys.
struct GradientColorKey {
    glm::vec4 color{1.0f};
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

// Colour along a trail, from its head (time 0) to its tail (time 1).
struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
        colorKeys = std::move(colors);
        alphaKeys = std::move(alphas);
    }
};

class TrailRenderer;
template <>
struct ComponentKindOf<TrailRenderer> {
    static constexpr uint32_t value = kinds::kTrailRenderer;
};

// A ribbon left behind a moving object.
class TrailRenderer : public Component {
  public:
    TrailRenderer() { AddKinds(kinds::kTrailRenderer); }

    Gradient colorGradient;
    float time = 0.3f;   // seconds a point of the ribbon lasts
    float width = 0.3f;  // world units across

    // The recent path, oldest first, in game time: runtime data kept by the draw
    // list as it draws the trail. A hidden trail starts afresh when shown again.
    struct Point {
        glm::vec3 position{0.0f};
        double time = 0.0;
    };
    std::vector<Point> points;

  protected:
    void OnDisable() override { points.clear(); }
};

}  // namespace rt
