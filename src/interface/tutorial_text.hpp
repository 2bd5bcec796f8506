#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/sequence/sequence.hpp"

namespace rt {
class Animation;
class UiText;
}  // namespace rt

namespace tilerise {

// The two tutorial captions: the first board's, then the second board's, which
// counts down the taps left.
class TutorialText : public rt::Component {
  public:
    rt::Animation* anim = nullptr;  // taken from this object when created
    rt::UiText* TutorialText_1 = nullptr;
    rt::UiText* TutorialText_2 = nullptr;

    // "OnTapUpdate": only while caption 2 is shown.
    void UpdateText(int x);
    // "OnFirstTutorialDone".
    void ToggleTexts();
    rt::Sequence DelayedToggleText();
    // "OnSecondTutorialDone".
    void EndText();

    // Caption 2's text for x taps left.
    static std::string CaptionFor(int x);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
