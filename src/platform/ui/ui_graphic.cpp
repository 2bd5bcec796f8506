#include "platform/ui/ui_graphic.hpp"

#include "platform/ui/canvas_group.hpp"

namespace rt {

float UiGraphic::EffectiveAlpha() const {
    return color.w * CanvasGroup::EffectiveAlpha(gameObject());
}

}  // namespace rt
