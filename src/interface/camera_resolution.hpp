#pragma once

#include <glm/vec3.hpp>

#include "platform/core/component.hpp"

namespace rt {
class Transform;
}

namespace tilerise {

// Fits the game camera's zoom to the board width and the screen's aspect: a
// 9:16 screen shows the board of play at orthoSize16_9, a 9:19.5 one at
// orthoSize20_9, and aspects in between are interpolated. A board narrower than
// play's (the tutorial's) is shown close up. The zoom follows the board on
// screen and the screen's size (a window can be resized).
class CameraResolution : public rt::Component {
  public:
    float orthoSize16_9 = 0.0f;  // overwritten at creation
    float orthoSize20_9 = 0.0f;  // overwritten at creation
    rt::Transform* Camera = nullptr;
    int width = 0;

    // The orthographic size for a board `boardWidth` cells wide on a screen of
    // the given pixels; the rule Awake applies, kept pure so it can be checked.
    static float OrthoSizeFor(int boardWidth, int screenWidth, int screenHeight);
    // The close-up of a small board: it spans kCloseUpWidth of the screen's
    // width, or kCloseUpHeight of its height where that is less.
    static constexpr float kCloseUpWidth = 0.6f;
    static constexpr float kCloseUpHeight = 0.36f;
    // How far the close-up looks below the board's centre, in cells: the
    // board stands higher, leaving room for the hand and caption under it.
    static constexpr float kCloseUpDrop = 0.75f;
    static float CloseUpOrthoSizeFor(int columns, int rows, int screenWidth, int screenHeight);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Refit();
    int fittedNodes_ = -1;
    glm::vec3 home_{0.0f};  // the camera's authored position
    int fittedScreenWidth_ = -1;
    int fittedScreenHeight_ = -1;
};

}  // namespace tilerise
