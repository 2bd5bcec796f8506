#include "interface/tutorial_text.hpp"

#include <fmt/format.h>

#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/messaging/messenger.hpp"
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

std::string TutorialText::CaptionFor(int x) {
    if (Teaching()) {
        return fmt::format(
            "<size=120%>Tap the <color=#12245E>3</color> up to 6</size><br><color=#12245E>{0}</"
            "color> {1} left;<br>merges give taps back",
            x, x == 1 ? "tap" : "taps");
    }
    return fmt::format(
        "<size=120%>Tap <color=#12245E>x{0}</color></size><br>to increase the number", x);
}

void TutorialText::Awake() {
    anim = GetComponent<rt::Animation>();
    if (Teaching() && TutorialText_1 != nullptr) TutorialText_1->SetText(kFirstCaption);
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
    TutorialText_2->SetText(CaptionFor(x));
}

void TutorialText::ToggleTexts() {
    // Until the second caption comes, the first says what the merge showed.
    if (Teaching() && TutorialText_1 != nullptr) {
        TutorialText_1->SetText(kBetweenCaption);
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
        if (TutorialText_2 != nullptr && taps != nullptr)
            TutorialText_2->SetText(CaptionFor(taps->EnergyLeft()));
    }
    SetShown(TutorialText_2, true);
}

void TutorialText::EndText() {
    SetShown(TutorialText_2, false);
    if (Teaching() && TutorialText_1 != nullptr) {
        TutorialText_1->SetText(kLastCaption);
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
