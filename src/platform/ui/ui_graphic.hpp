#pragma once

#include <glm/vec4.hpp>

#include "platform/core/component.hpp"

namespace rt {

class UiGraphic;
template <>
struct ComponentKindOf<UiGraphic> {
    static constexpr uint32_t value = kinds::kUiGraphic;
};

// Something drawn on a canvas over its object's RectTransform. raycastTarget
// makes it catch pointer hits (and hide what lies beneath from them).
class UiGraphic : public Component {
  public:
    UiGraphic() { AddKinds(kinds::kUiGraphic); }

    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    // color.w times the view groups' effective alpha.
    float EffectiveAlpha() const;
};

}  // namespace rt
