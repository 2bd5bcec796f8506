#pragma once

#include "platform/app/screen.hpp"
#include "platform/core/component.hpp"

namespace rt {
class RectTransform;
}

namespace tilerise {

// Fits a panel into the screen's safe area, away from notches and rounded
// corners: on its first frame and again on any frame the screen's size or
// safe area has changed (a turn of the phone, insets the page learns late).
// Offsets are left as authored. With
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
    void Update() override;

  private:
    // The screen the anchors were last fitted to.
    int fittedWidth_ = -1;
    int fittedHeight_ = -1;
    rt::PixelRect fittedSafeArea_{};
};

}  // namespace tilerise
