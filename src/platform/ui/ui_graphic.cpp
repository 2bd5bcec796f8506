#include "platform/ui/ui_graphic.hpp"

#include "platform/core/world.hpp"
#include "platform/ui/canvas_group.hpp"

namespace rt {

float UiGraphic::EffectiveAlpha() const {
    return color.w * CanvasGroup::EffectiveAlpha(gameObject());
}

void UiGraphic::OnEnable() {
    liveSinceFrame_ = world().clock().frameCount;
}

}  // namespace rt
