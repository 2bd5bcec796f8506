#include "platform/ui/button.hpp"

#include "platform/ui/canvas_group.hpp"

namespace rt {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

bool Button::IsHitTestable() const {
    return CanvasGroup::EffectiveBlocksRaycasts(gameObject());
}

}  // namespace rt
