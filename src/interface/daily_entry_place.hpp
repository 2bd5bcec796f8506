#pragma once

#include <glm/vec2.hpp>

#include "platform/core/component.hpp"

namespace rt {
class RectTransform;
}

namespace tilerise {

// The daily board's button in the display's corner. Where the buttons stand
// beside the board (a wide screen), the board's top reaches up into the
// display and its top tile's card takes that corner: the button stands left
// of the board instead, at the same height, `gap` canvas units from it.
class DailyEntryPlace : public rt::Component {
  public:
    float gap = 40.0f;

  protected:
    void Start() override;
    void Update() override;

  private:
    rt::RectTransform* rect_ = nullptr;
    glm::vec2 home_{0.0f};
};

}  // namespace tilerise
