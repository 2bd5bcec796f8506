#include "interface/safe_area_panel.hpp"

#include "platform/core/world.hpp"
#include "platform/ui/rect_transform.hpp"

namespace tilerise {

void QZ_SafeAreaPanel::Awake() {
    _rectTransform = GetComponent<rt::RectTransform>();
}

void QZ_SafeAreaPanel::Start() {
    ApplySafeArea();
}

void QZ_SafeAreaPanel::Update() {
    const rt::ScreenInfo& screen = world().screen();
    if (screen.width == fittedWidth_ && screen.height == fittedHeight_ &&
        screen.safeArea == fittedSafeArea_)
        return;
    ApplySafeArea();
}

void QZ_SafeAreaPanel::ApplySafeArea() {
    if (_rectTransform == nullptr) return;
    const rt::ScreenInfo& screen = world().screen();
    if (screen.width <= 0 || screen.height <= 0) return;
    fittedWidth_ = screen.width;
    fittedHeight_ = screen.height;
    fittedSafeArea_ = screen.safeArea;
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    const rt::PixelRect& sa = screen.safeArea;
    float left = sa.x;
    float width = sa.width;
    if (maxAspect > 0.0f && width > sa.height * maxAspect) {
        left += 0.5f * (width - sa.height * maxAspect);
        width = sa.height * maxAspect;
    }
    _rectTransform->anchorMin = {left / w, sa.y / h};
    _rectTransform->anchorMax = {(left + width) / w, (sa.y + sa.height) / h};
}

}  // namespace tilerise
