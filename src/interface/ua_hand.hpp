#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.hpp"
#include "platform/input/key_code.hpp"

namespace rt {
class CanvasGroup;
class RectTransform;
}  // namespace rt

namespace tilerise {

// A hand cursor for recording promotional captures on a desktop: follows the
// mouse, tilts and shrinks on presses, and can be hidden or frozen by key.
class UA_Hand : public rt::Component {
  public:
    rt::RectTransform* handPositionHolder = nullptr;
    glm::vec2 posOffset{0.0f, 0.0f};
    bool Rotate = true;
    rt::RectTransform* handRotationHolder = nullptr;  // replaced by the active hand at start
    float normalZRotation = -5.0f;
    float downZRotation = 15.0f;
    float rotationAnimTime = 0.4f;
    bool Scale = false;
    rt::RectTransform* handScaleHolder = nullptr;  // replaced by handPositionHolder at start
    float normalScale = 1.0f;
    float downScale = 0.75f;
    float scaleAnimTime = 0.4f;
    rt::CanvasGroup* handHolderCanvasGroup = nullptr;
    bool startVisible = false;
    rt::KeyCode showHideKey = rt::KeyCode::None;
    float showHideAnimTime = 0.2f;
    rt::KeyCode stopStartMouseFollowKey = rt::KeyCode::None;
    bool follow = true;
    int currentHandIndex = 0;
    std::vector<rt::RectTransform*> HandsTR;
    glm::vec3 currentMousePos{0.0f};
    glm::vec2 currentHandPos{0.0f};
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    bool isHandVisible = false;

    // Shows the hand picture at currentHandIndex and hides the others.
    void SetActiveHand();

  protected:
    void Start() override;
    void Update() override;

  private:
    void Press(bool down);
};

}  // namespace tilerise
