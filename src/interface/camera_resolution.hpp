#pragma once

#include "platform/core/component.hpp"

namespace rt {
class Transform;
}

namespace tilerise {

// Fits the game camera's zoom to the board width and the screen's aspect once,
// when created: a 9:16 screen shows the board at orthoSize16_9, a 9:19.5 one at
// orthoSize20_9, and aspects in between are interpolated.
class CameraResolution : public rt::Component {
  public:
    float orthoSize16_9 = 0.0f;  // overwritten at creation
    float orthoSize20_9 = 0.0f;  // overwritten at creation
    rt::Transform* Camera = nullptr;
    int width = 0;

    // The orthographic size for a board `boardWidth` cells wide on a screen of
    // the given pixels; the rule Awake applies, kept pure so it can be checked.
    static float OrthoSizeFor(int boardWidth, int screenWidth, int screenHeight);

  protected:
    void Awake() override;
};

}  // namespace tilerise
