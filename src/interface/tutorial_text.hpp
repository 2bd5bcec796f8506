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

    // Keys of the string tables for the teaching captions.
    static constexpr const char* kFirstCaption = "tutorial.first";
    static constexpr const char* kBetweenCaption = "tutorial.between";
    static constexpr const char* kLastCaption = "tutorial.last";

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
    static std::string CaptionKeyFor(int x);
    static bool Teaching();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Writes caption 2 for x taps left, keyed so a new language rewrites it.
    void ShowCaptionFor(int x);
};

}  // namespace tilerise
