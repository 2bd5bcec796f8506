#pragma once

#include <string>

#include "model/game_state.hpp"
#include "platform/core/component.hpp"
#include "platform/sequence/sequence.hpp"

namespace rt {
class Animation;
class UiText;
}  // namespace rt

namespace tilerise {

// The two tutorial captions: the first board's, then the second board's, which
// counts down the taps left. With the teaching captions (the shipped ones) the
// card never stands empty: between the boards the first caption says what the
// merge showed, after the second board it hands over to the real game, and
// when the real board comes the card and captions go at once instead of
// fading out over it.
class TutorialText : public rt::Component {
  public:
    rt::Animation* anim = nullptr;  // taken from this object when created
    rt::UiText* TutorialText_1 = nullptr;
    rt::UiText* TutorialText_2 = nullptr;
    rt::GameObject* CaptionCard = nullptr;  // the card behind the captions

    static constexpr const char* kFirstCaption =
        "<size=120%>Tap the <color=#12245E>1</color></size><br>A tap raises a tile by "
        "one;<br>equal "
        "neighbours merge into it";
    static constexpr const char* kBetweenCaption =
        "<size=120%>Merged!</size><br>The biggest number<br>cannot be tapped";
    static constexpr const char* kLastCaption =
        "<size=120%>Well done!</size><br>Every tap uses one of your taps;<br>merges give taps back";

    // "OnTapUpdate": only while caption 2 is shown.
    void UpdateText(int x);
    // "OnFirstTutorialDone".
    void ToggleTexts();
    rt::Sequence DelayedToggleText();
    // "OnSecondTutorialDone".
    void EndText();
    // "PostGameStateChange": the real board clears the captions away at once.
    void OnGameStateChange(GameState newState, GameState previous);

    // Caption 2's text for x taps left.
    static std::string CaptionFor(int x);
    static bool Teaching();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
