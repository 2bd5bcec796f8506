#include "interface/daily_entry_place.hpp"

#include "foundation/singleton/scene_lookup.hpp"
#include "interface/camera_resolution.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/rect_transform.hpp"

namespace tilerise {

void DailyEntryPlace::Start() {
    rect_ = gameObject().GetComponent<rt::RectTransform>();
    if (rect_ != nullptr) home_ = rect_->anchoredPosition;
}

void DailyEntryPlace::Update() {
    if (rect_ == nullptr) return;
    glm::vec2 target = home_;
    const CameraResolution* fit = FindInScene<CameraResolution>();
    if (fit != nullptr && fit->WideEnoughForBeside()) {
        const rt::UiRect now = rect_->ScreenRect();
        const rt::UiRect local = rect_->rect();
        // Screen pixels per canvas unit, read off the rectangle itself.
        const float scale = local.width > 0.0f ? now.width / local.width : 0.0f;
        if (scale <= 0.0f) return;
        const float homeX = now.xMin() + (home_.x - rect_->anchoredPosition.x) * scale;
        const float x = fit->BoardOnScreen().xMin() - gap * scale - now.width;
        target.x = home_.x + (x - homeX) / scale;
    }
    if (rect_->anchoredPosition != target) rect_->anchoredPosition = target;
}

}  // namespace tilerise
