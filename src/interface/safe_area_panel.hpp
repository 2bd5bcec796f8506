#pragma once

#include "platform/core/component.hpp"

namespace rt {
class RectTransform;
}

namespace tilerise {

// Fits a panel into the screen's safe area, away from notches and rounded
// corners, once on its first frame. Offsets are left as authored.
class QZ_SafeAreaPanel : public rt::Component {
  public:
    rt::RectTransform* _rectTransform = nullptr;  // taken at creation

    void ApplySafeArea();

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace tilerise
