/*
 * Works out whether a button can be pressed or hit, and switches its held look, saving the
 * picture's colour at the press.
 */
#include "platform/ui/button.hpp"

#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rt {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

bool Button::IsHitTestable() const {
    return CanvasGroup::EffectiveBlocksRaycasts(gameObject());
}

void Button::ShowPressed(bool pressed) {
    // A repeated press would save the shaded colour as the rest colour and sink the button twice.
    if (pressed == showsPressed_) return;
    showsPressed_ = pressed;
    auto* image = GetComponent<UiImage>();
    if (image != nullptr) {
        if (pressed) {
            restColor_ = image->color;
            // Alpha is kept; at a shade of 0.8, red 0.5 becomes 0.4.
            pressedColor_ = {glm::vec3(image->color) * pressedShade, image->color.w};
            image->color = pressedColor_;
        } else if (image->color == pressedColor_) {
            // A colour set while held (a disabled look, say) is the new one to keep.
            image->color = restColor_;
        }
    }
    // An offset, so movement made while held survives; pressedDrop must stay unchanged until
    // release.
    if (auto* rect = GetComponent<RectTransform>())
        rect->anchoredPosition.y += pressed ? -pressedDrop : pressedDrop;
}

}  // namespace rt
