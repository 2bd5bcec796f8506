#include "interface/new_highest_number_screen.hpp"

#include <string>

#include "interface/gui_manager.hpp"
#include "platform/log/log.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

namespace {
constexpr float kSkipDelay = 0.25f;
}  // namespace

void NewHighestNumberScreen::Awake() {
    if (SkipButton != nullptr) SkipButton->onClick.AddListener([this] { OnSkip(); });
    offer_.Bind(WatchRVButton, Card, WatchRoom);
}

void NewHighestNumberScreen::Update() {
    offer_.Refresh();
}

void NewHighestNumberScreen::OnWatchRV() {
    rt::Log::Info("Show RV");
}

void NewHighestNumberScreen::Setup(int number) {
    if (NewNumberText != nullptr) NewNumberText->SetText(std::to_string(number));
}

void NewHighestNumberScreen::OnSkip() {
    if (skipped_) return;
    skipped_ = true;
    rt::Tweens::DelayedCall(
        kSkipDelay, [] { GUIManager::instance()->RemoveGUIScreen(GUIScreenType::HighestNumberRV); },
        true)
        .SetOwner(*this);
}

}  // namespace tilerise
