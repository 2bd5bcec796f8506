#include "interface/tutorial_text.hpp"

#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/messaging/messenger.hpp"
#include "foundation/texts/texts.hpp"
#include "platform/core/world.hpp"
#include "platform/render/animation.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise {

namespace {
// The second caption appears once the caption animation has had its moment.
constexpr float kSecondCaptionDelay = 1.3f;

void SetShown(rt::UiText* caption, bool shown) {
    if (caption != nullptr) caption->gameObject().SetActive(shown);
}
}  // namespace

bool TutorialText::Teaching() {
    return GUIConfiguration::instance().TutorialTeachingCaptions;
}

std::string TutorialText::CaptionKeyFor(int x) {
    if (Teaching()) return x == 1 ? "tutorial.taps_left_one" : "tutorial.taps_left_other";
    return "tutorial.tap_times";
}

std::string TutorialText::CaptionFor(int x) {
    return Text(CaptionKeyFor(x), x);
}

void TutorialText::ShowCaptionFor(int x) {
    SetKeyedTextWith(TutorialText_2, CaptionKeyFor(x), x);
}

void TutorialText::Awake() {
    anim = GetComponent<rt::Animation>();
    if (Teaching() && TutorialText_1 != nullptr) SetKeyedText(TutorialText_1, kFirstCaption);
}

void TutorialText::OnEnable() {
    Messenger::AddListener(Message::OnEnergyUpdate, this, &TutorialText::UpdateText);
    Messenger::AddListener(Message::OnFirstTutorialDone, this, &TutorialText::ToggleTexts);
    Messenger::AddListener(Message::OnSecondTutorialDone, this, &TutorialText::EndText);
    Messenger::AddListener(Message::PostGameStateChange, this, &TutorialText::OnGameStateChange);
}

void TutorialText::OnDisable() {
    Messenger::RemoveListener(Message::OnEnergyUpdate, this, &TutorialText::UpdateText);
    Messenger::RemoveListener(Message::OnFirstTutorialDone, this, &TutorialText::ToggleTexts);
    Messenger::RemoveListener(Message::OnSecondTutorialDone, this, &TutorialText::EndText);
    Messenger::RemoveListener(Message::PostGameStateChange, this, &TutorialText::OnGameStateChange);
}

void TutorialText::UpdateText(int x) {
    if (TutorialText_2 == nullptr || !TutorialText_2->gameObject().activeInHierarchy()) return;
    ShowCaptionFor(x);
}

void TutorialText::ToggleTexts() {
    // Until the second caption comes, the first says what the merge showed.
    if (Teaching() && TutorialText_1 != nullptr) {
        SetKeyedText(TutorialText_1, kBetweenCaption);
    } else {
        SetShown(TutorialText_1, false);
    }
    if (anim != nullptr) anim->Play();
    StartCoroutine(DelayedToggleText());
}

rt::Sequence TutorialText::DelayedToggleText() {
    co_await rt::Wait(kSecondCaptionDelay);
    if (Teaching()) {
        SetShown(TutorialText_1, false);
        const auto* taps = world().FindObjectOfType<TapManager>();
        if (TutorialText_2 != nullptr && taps != nullptr) ShowCaptionFor(taps->EnergyLeft());
    }
    SetShown(TutorialText_2, true);
}

void TutorialText::EndText() {
    SetShown(TutorialText_2, false);
    if (Teaching() && TutorialText_1 != nullptr) {
        SetKeyedText(TutorialText_1, kLastCaption);
        SetShown(TutorialText_1, true);
    }
    if (anim != nullptr) anim->Play();
}

void TutorialText::OnGameStateChange(GameState newState, GameState /*previous*/) {
    if (newState != GameState::Gameplay || !Teaching()) return;
    SetShown(TutorialText_1, false);
    SetShown(TutorialText_2, false);
    if (CaptionCard != nullptr) CaptionCard->SetActive(false);
}

}  // namespace tilerise
