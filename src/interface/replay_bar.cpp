#include "interface/replay_bar.hpp"

#include <algorithm>

#include "board/grid_manager.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "foundation/texts/texts.hpp"
#include "gameflow/game_manager.hpp"
#include "interface/board_focus.hpp"
#include "interface/camera_resolution.hpp"
#include "interface/daily_entry_place.hpp"
#include "interface/gameplay_screen.hpp"
#include "interface/gui_manager.hpp"
#include "interface/gui_screen.hpp"
#include "interface/message_box_manager.hpp"
#include "interface/new_highest_number_screen.hpp"
#include "interface/reshuffle_panel.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

namespace {

ReplayPlayer* Player() {
    GameManager* game = FindInScene<GameManager>();
    return game != nullptr ? game->gameObject().GetComponent<ReplayPlayer>() : nullptr;
}

GUIScreen* OpenScreen(GUIScreenType type) {
    if (FindInScene<GUIManager>() == nullptr) return nullptr;
    for (GUIScreen* screen : GUIManager::instance()->AllOpenedUIScreens) {
        if (screen != nullptr && screen->GUIScreenType == type) return screen;
    }
    return nullptr;
}

bool Pressable(const rt::Button* button) {
    return button != nullptr && button->interactable && button->gameObject().activeInHierarchy();
}

std::string& LinkBase() {
    static std::string base;
    return base;
}

}  // namespace

void SetReplayLinkBase(std::string base) {
    LinkBase() = std::move(base);
}

std::string ReplayLink(const std::string& text) {
    return LinkBase() + "#replay=" + text;
}

void ReplayBar::Awake() {
    if (SpeedButton != nullptr) SpeedButton->onClick.AddListener([this] { ToggleSpeed(); });
    if (StopButton != nullptr) StopButton->onClick.AddListener([] { StopPlayback(); });
    if (BackButton != nullptr) BackButton->onClick.AddListener([] { StopPlayback(); });
    if (ShareButton != nullptr) ShareButton->onClick.AddListener([] { Share(); });
    if (OverCard != nullptr) OverCard->SetActive(false);
}

void ReplayBar::Update() {
    const ReplayPlayer* player = Player();
    const float speed = player != nullptr ? player->speed() : 1.0f;
    if (speed == shownSpeed_) return;
    shownSpeed_ = speed;
    if (SpeedText != nullptr) SpeedText->SetText(speed >= 2.0f ? "2x" : "1x");
}

void ReplayBar::ToggleSpeed() {
    if (ReplayPlayer* player = Player()) player->SetSpeed(player->speed() >= 2.0f ? 1.0f : 2.0f);
}

void ReplayBar::StopPlayback() {
    if (ReplayPlayer* player = Player()) player->Stop();
}

void ReplayBar::Share() {
    const ReplayPlayer* player = Player();
    if (player == nullptr || !player->playing()) return;
    rt::Services::ShareSheet().Share(ReplayLink(player->text()), [](rt::IShareSheet::Outcome) {});
}

void ReplayBar::ShowOver(int score) {
    if (OverCard != nullptr) OverCard->SetActive(true);
    if (OverScore != nullptr) SetKeyedTextWith(OverScore, "replay.over_score", score);
    if (StatusText != nullptr) SetKeyedText(StatusText, "replay.over");
}

void ReplayHandsOnScreen::Point(int cell) {
    BoardFocus* focus = FindInScene<BoardFocus>();
    GridManager* grid = FindInScene<GridManager>();
    if (focus == nullptr || grid == nullptr) return;
    if (cell < 0 || cell >= static_cast<int>(grid->Nodes.size())) return;
    focus->ShowOn(grid->Nodes[static_cast<size_t>(cell)]);
}

bool ReplayHandsOnScreen::Tap(int cell) {
    BoardFocus* focus = FindInScene<BoardFocus>();
    if (focus == nullptr) return false;
    Point(cell);
    return focus->TapFocused();
}

bool ReplayHandsOnScreen::Press(model::ReplayStep::Kind kind) {
    rt::Button* button = nullptr;
    if (kind == model::ReplayStep::Kind::Reshuffle) {
        auto* panel = FindInScene<ReshufflePanel>();
        button = panel != nullptr ? panel->ReshuffleButton : nullptr;
    } else {
        auto* gameplay = FindInScene<GameplayScreen>();
        button = gameplay != nullptr ? gameplay->AddEnergyButton : nullptr;
    }
    if (!Pressable(button)) return false;
    pressing_ = true;
    button->onClick.Invoke();
    pressing_ = false;
    return true;
}

bool ReplayHandsOnScreen::RunButtonsTakePress() {
    const GameManager* game = FindInScene<GameManager>();
    return pressing_ || game == nullptr || game->CurrentRunKind() != RunKind::Replay;
}

bool ReplayHandsOnScreen::PopupOpen() {
    return OpenScreen(GUIScreenType::HighestNumberRV) != nullptr;
}

void ReplayHandsOnScreen::ClosePopup() {
    GUIScreen* screen = OpenScreen(GUIScreenType::HighestNumberRV);
    if (screen == nullptr) return;
    if (auto* reward = screen->gameObject().GetComponent<NewHighestNumberScreen>())
        reward->OnSkip();
}

void ReplayHandsOnScreen::ShowBar(bool shown) {
    if (FindInScene<GUIManager>() == nullptr) return;
    // The bar lies over the buttons' band: on a wide window too, so the board
    // keeps clear of it while it is up.
    if (CameraResolution* fit = FindInScene<CameraResolution>()) fit->KeepButtonsUnder(shown);
    // No daily is begun under a playback (the endless run waits aside): its
    // button goes with the bar's coming and is back when the run is.
    if (auto* daily = world().FindObjectOfType<DailyEntryPlace>(/*includeInactive=*/true))
        daily->gameObject().SetActive(!shown);
    if (shown) {
        GUIManager::instance()->GetGUIScreen(GUIScreenType::ReplayPlayback, true, true);
    } else {
        GUIManager::instance()->RemoveGUIScreen(GUIScreenType::ReplayPlayback);
        // A replay opened over the tutorial goes back to it, and the tutorial's
        // screen stands alone there, as it does on a first start.
        const GameManager* game = FindInScene<GameManager>();
        if (game != nullptr && !game->Progress.tutorialDone) {
            GUIManager::instance()->RemoveGUIScreen(GUIScreenType::Gameplay);
        }
    }
    if (BoardFocus* focus = FindInScene<BoardFocus>()) focus->Hide();
}

void ReplayHandsOnScreen::ShowOver(int score) {
    GUIScreen* screen = OpenScreen(GUIScreenType::ReplayPlayback);
    if (screen == nullptr) return;
    if (auto* bar = screen->gameObject().GetComponent<ReplayBar>()) bar->ShowOver(score);
    if (BoardFocus* focus = FindInScene<BoardFocus>()) focus->Hide();
}

std::string ReplayHandsOnScreen::MessageFor(const model::ReplayError& error) {
    const char* key = "replay.error.damaged";
    switch (error.kind) {
        case model::ReplayError::Kind::Truncated:
            key = "replay.error.truncated";
            break;
        case model::ReplayError::Kind::UnknownFormat:
            key = "replay.error.newer";
            break;
        case model::ReplayError::Kind::Foreign:
            key = "replay.error.foreign";
            break;
        case model::ReplayError::Kind::Busy:
            key = "replay.error.busy";
            break;
        case model::ReplayError::Kind::NotNow:
            key = "replay.error.daily";
            break;
        case model::ReplayError::Kind::BackFirst:
            key = "replay.error.back_first";
            break;
        case model::ReplayError::Kind::Moving:
            key = "replay.error.moving";
            break;
        default:
            break;
    }
    const std::string text = Text(key);
    return text.empty() || text == key ? error.message : text;
}

void ReplayHandsOnScreen::ShowMessage(const model::ReplayError& error) {
    if (FindInScene<MessageBoxManager>() == nullptr) return;
    MessageBoxManager::instance()->ShowMessageBox(MessageFor(error));
}

}  // namespace tilerise
