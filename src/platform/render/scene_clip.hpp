#pragma once

#include <limits>

#include "platform/core/component.hpp"

namespace rt {

class SceneClip;
template <>
struct ComponentKindOf<SceneClip> {
    static constexpr uint32_t value = kinds::kSceneClip;
};

// What the scene draws of this object and everything under it stays at or
// below the screen height `top` (pixels from the bottom): triangles are cut
// there, and a text or picture reaching above it is left out. The nearest
// enabled clip above a drawable counts; without one nothing is cut.
class SceneClip : public Component {
  public:
    SceneClip() { AddKinds(kinds::kSceneClip); }

    static constexpr float kNone = std::numeric_limits<float>::infinity();
    float top = kNone;
};

}  // namespace rt
