#include "interface/tutorial_text.hpp"

#include <fmt/format.h>

#include "foundation/messaging/messenger.hpp"
#include "platform/render/animation.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

namespace {
// The second caption appears once the caption animation has had its moment.
constexpr float kSecondCaptionDelay = 1.3f;

void SetShown(rt::UiText* caption, bool shown) {
    if (caption != nullptr) caption->gameObject().SetActive(shown);
}
}  // namespace

std::string TutorialText::CaptionFor(int x) {
    return fmt::format(
        "<size=120%>Tap <color=#12245E>x{0}</color></size><br>to increase the number", x);
}

void TutorialText::Awake() {
    anim = GetComponent<rt::Animation>();
}

void TutorialText::OnEnable() {
    Messenger::AddListener(Message::OnEnergyUpdate, this, &TutorialText::UpdateText);
    Messenger::AddListener(Message::OnFirstTutorialDone, this, &TutorialText::ToggleTexts);
    Messenger::AddListener(Message::OnSecondTutorialDone, this, &TutorialText::EndText);
}

void TutorialText::OnDisable() {
    Messenger::RemoveListener(Message::OnEnergyUpdate, this, &TutorialText::UpdateText);
    Messenger::RemoveListener(Message::OnFirstTutorialDone, this, &TutorialText::ToggleTexts);
    Messenger::RemoveListener(Message::OnSecondTutorialDone, this, &TutorialText::EndText);
}

void TutorialText::UpdateText(int x) {
    if (TutorialText_2 == nullptr || !TutorialText_2->gameObject().activeInHierarchy()) return;
    TutorialText_2->SetText(CaptionFor(x));
}

void TutorialText::ToggleTexts() {
    SetShown(TutorialText_1, false);
    if (anim != nullptr) anim->Play();
    StartCoroutine(DelayedToggleText());
}

rt::Sequence TutorialText::DelayedToggleText() {
    co_await rt::Wait(kSecondCaptionDelay);
    SetShown(TutorialText_2, true);
}

void TutorialText::EndText() {
    SetShown(TutorialText_2, false);
    if (anim != nullptr) anim->Play();
}

}  // namespace tilerise
