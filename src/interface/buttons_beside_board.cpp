#include "interface/buttons_beside_board.hpp"

#include "foundation/singleton/scene_lookup.hpp"
#include "interface/camera_resolution.hpp"
#include "platform/ui/rect_transform.hpp"

namespace tilerise {
namespace {

// The rectangle where it was authored, or beside the board on the given side,
// its foot `lift` canvas units above the board's.
void Place(rt::RectTransform* rect, glm::vec2 home, const CameraResolution* fit, bool toLeft,
           float gap, float lift = 0.0f) {
    if (rect == nullptr) return;
    glm::vec2 target = home;
    if (fit != nullptr && fit->ButtonsBeside()) {
        const rt::UiRect now = rect->ScreenRect();
        const rt::UiRect local = rect->rect();
        // Screen pixels per canvas unit, read off the rectangle itself.
        const float scale = local.height > 0.0f ? now.height / local.height : 0.0f;
        if (scale <= 0.0f) return;
        const glm::vec2 homeMin = now.min() + (home - rect->anchoredPosition) * scale;
        const rt::UiRect& board = fit->BoardOnScreen();
        const float x =
            toLeft ? board.xMin() - gap * scale - now.width : board.xMax() + gap * scale;
        target = home + (glm::vec2(x, board.yMin() + lift * scale) - homeMin) / scale;
    }
    if (rect->anchoredPosition != target) rect->anchoredPosition = target;
}

}  // namespace

void ButtonsBesideBoard::Start() {
    if (left != nullptr) leftHome_ = left->anchoredPosition;
    if (right != nullptr) rightHome_ = right->anchoredPosition;
    if (aboveLeft != nullptr) aboveLeftHome_ = aboveLeft->anchoredPosition;
}

void ButtonsBesideBoard::Update() {
    const CameraResolution* fit = FindInScene<CameraResolution>();
    Place(left, leftHome_, fit, true, gap);
    Place(right, rightHome_, fit, false, gap);
    const float leftHeight = left != nullptr ? left->rect().height : 0.0f;
    Place(aboveLeft, aboveLeftHome_, fit, true, gap, leftHeight + gap);
}

}  // namespace tilerise
