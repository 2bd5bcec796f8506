#pragma once

#include "platform/core/component.hpp"

namespace rt {
class RectTransform;
}

namespace tilerise {

// Fits a panel into the screen's safe area, away from notches and rounded
// corners, once on its first frame. Offsets are left as authored. With
// maxAspect set, a safe area wider than that (width / height) keeps a centred
// column of that aspect: a portrait layout on a landscape window stays a
// portrait layout around the board instead of spreading to the window's edges.
class QZ_SafeAreaPanel : public rt::Component {
  public:
    rt::RectTransform* _rectTransform = nullptr;  // taken at creation
    float maxAspect = 0.0f;                       // 0: as wide as the safe area

    void ApplySafeArea();

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace tilerise
