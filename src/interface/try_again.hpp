#pragma once

#include "platform/core/component.hpp"

namespace rt {
class Button;
}

namespace tilerise {

// A button that starts a new run, bound only while the component is active.
class TryAgain : public rt::Component {
  public:
    rt::Button* button = nullptr;  // taken from the same object at creation

    void LoadNextLevel();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    int listener_ = 0;
};

}  // namespace tilerise
