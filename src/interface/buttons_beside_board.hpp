#pragma once

#include <glm/vec2.hpp>

#include "platform/core/component.hpp"

namespace rt {
class RectTransform;
}

namespace tilerise {

// On a screen wide enough (the camera's fit decides, see CameraResolution),
// stands the two buttons at the board's sides, level with its bottom, `gap`
// canvas units from it: a landscape window gives the board the height the
// buttons' band would take. Elsewhere the buttons stay where they were
// authored, under the board.
class ButtonsBesideBoard : public rt::Component {
  public:
    rt::RectTransform* left = nullptr;
    rt::RectTransform* right = nullptr;
    // A smaller button that stands between the two under the board, and above
    // the left one beside it.
    rt::RectTransform* aboveLeft = nullptr;
    float gap = 40.0f;

  protected:
    void Start() override;
    void Update() override;

  private:
    glm::vec2 leftHome_{0.0f};
    glm::vec2 rightHome_{0.0f};
    glm::vec2 aboveLeftHome_{0.0f};
};

}  // namespace tilerise
