#include "interface/ua_hand.hpp"

#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"

namespace tilerise {

void UA_Hand::SetActiveHand() {
    for (size_t i = 0; i < HandsTR.size(); ++i) {
        rt::RectTransform* hand = HandsTR[i];
        if (hand == nullptr) continue;
        const bool chosen = static_cast<int>(i) == currentHandIndex;
        hand->gameObject().SetActive(chosen);
        if (chosen) handRotationHolder = hand;
    }
}

void UA_Hand::Start() {
    handScaleHolder = handPositionHolder;
    SetActiveHand();
    const rt::ScreenInfo& screen = world().screen();
    halfHeight = static_cast<float>(screen.height) * 0.5f;
    halfWidth = static_cast<float>(screen.width) * 0.5f;
    if (Rotate && handRotationHolder != nullptr) {
        handRotationHolder->transform().SetLocalEulerAngles({0.0f, 0.0f, normalZRotation});
    }
    if (Scale && handScaleHolder != nullptr) {
        handScaleHolder->transform().SetLocalScale(glm::vec3(normalScale));
    }
    isHandVisible = startVisible;
    if (handHolderCanvasGroup != nullptr)
        handHolderCanvasGroup->alpha = isHandVisible ? 1.0f : 0.0f;
}

void UA_Hand::Update() {
    if (rt::Input::GetKeyDown(showHideKey)) {
        if (handHolderCanvasGroup != nullptr) {
            rt::Tweens::Fade(*handHolderCanvasGroup, isHandVisible ? 0.0f : 1.0f, showHideAnimTime);
        }
        isHandVisible = !isHandVisible;
    }
    if (rt::Input::GetKeyDown(stopStartMouseFollowKey)) follow = !follow;
    if (!follow) return;

    currentMousePos = rt::Input::mousePosition();
    currentHandPos = {currentMousePos.x - halfWidth, currentMousePos.y - halfHeight};
    if (handPositionHolder != nullptr)
        handPositionHolder->anchoredPosition = currentHandPos + posOffset;

    if (rt::Input::GetMouseButtonDown(0)) Press(true);
    if (rt::Input::GetMouseButtonUp(0)) Press(false);
}

void UA_Hand::Press(bool down) {
    if (Rotate && handRotationHolder != nullptr) {
        const float z = down ? downZRotation : normalZRotation;
        rt::Tweens::RotateLocal(handRotationHolder->transform(), {0.0f, 0.0f, z}, rotationAnimTime);
    }
    if (Scale && handScaleHolder != nullptr) {
        rt::Tweens::Scale(handScaleHolder->transform(), down ? downScale : normalScale,
                          scaleAnimTime);
    }
}

}  // namespace tilerise
