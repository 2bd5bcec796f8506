#pragma once

#include <cstdint>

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

    // The world's frame in which this graphic last became live (active and
    // enabled). A pointer press read in that frame went down before the graphic
    // was ever drawn, so the event system does not let it press what it belongs to.
    int64_t liveSinceFrame() const { return liveSinceFrame_; }

  protected:
    void OnEnable() override;

  private:
    int64_t liveSinceFrame_ = 0;
};

}  // namespace rt
