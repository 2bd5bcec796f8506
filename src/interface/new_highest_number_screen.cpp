#include "interface/new_highest_number_screen.hpp"

#include <string>
#include <string_view>

#include "foundation/configuration/assets_configuration.hpp"
#include "interface/gui_manager.hpp"
#include "platform/log/log.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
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

std::string NewHighestNumberScreen::BuildingPictureFor(int number) {
    // Start-up loads the assets; a set-up without them shows no picture rather
    // than reading files from here.
    if (!AssetsConfiguration::IsLoaded()) return {};
    const auto& buildings = AssetsConfiguration::instance().BuildingPrefabs;
    if (buildings.empty()) return {};
    const int count = static_cast<int>(buildings.size());
    // A tile of number N stands building N - 1 of the list, cycled.
    const int index = (((number - 1) % count) + count) % count;
    std::string name = buildings[static_cast<size_t>(index)].name();
    constexpr std::string_view kPrefix = "Building";
    if (name.starts_with(kPrefix)) name.erase(0, kPrefix.size());
    return name;
}

void NewHighestNumberScreen::Setup(int number) {
    if (NewNumberText != nullptr) NewNumberText->SetText(std::to_string(number));
    if (BuildingPicture != nullptr) BuildingPicture->sprite = BuildingPictureFor(number);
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
