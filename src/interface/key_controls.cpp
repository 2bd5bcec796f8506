#include "interface/key_controls.hpp"

#include <algorithm>
#include <string>

#include "board/grid_manager.hpp"
#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "gameflow/game_manager.hpp"
#include "interface/board_focus.hpp"
#include "interface/gui_manager.hpp"
#include "interface/gui_screen.hpp"
#include "interface/message_box_panel.hpp"
#include "interface/new_highest_number_screen.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_system.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/event_system.hpp"

namespace tilerise {
namespace {

// The screens the board is played on; any other one on top is a popup.
bool BoardScreen(GUIScreenType type) {
    return type == GUIScreenType::Gameplay || type == GUIScreenType::Tutorial;
}

}  // namespace

GUIScreen* KeyControls::TopScreen() {
    GUIManager* screens = FindInScene<GUIManager>();
    if (screens == nullptr) return nullptr;
    GUIScreen* top = nullptr;
    for (GUIScreen* screen : screens->AllOpenedUIScreens) {
        if (screen != nullptr && (top == nullptr || screen->SortOrder >= top->SortOrder))
            top = screen;
    }
    return top;
}

rt::Button* KeyControls::BackButtonOf(GUIScreen& screen) {
    rt::GameObject& go = screen.gameObject();
    // A box that asks backs out through its Cancel, never through its yes.
    if (auto* box = go.GetComponent<MessageBoxPanel>(); box != nullptr) {
        if (box->CancelButton != nullptr && box->CancelButton->gameObject().activeInHierarchy())
            return box->CancelButton;
        if (box->OkButton != nullptr) return box->OkButton;
    }
    // Passing on a reward offer leaves the run as it was.
    if (auto* reward = go.GetComponent<NewHighestNumberScreen>();
        reward != nullptr && reward->SkipButton != nullptr)
        return reward->SkipButton;
    for (rt::Button* button : go.GetComponentsInChildren<rt::Button>()) {
        const std::string& name = button->gameObject().name();
        if (name == "Close" || name == "Back" || name == "CloseButton" || name == "BackButton")
            return button;
    }
    return nullptr;
}

void KeyControls::Escape() {
    GUIScreen* top = TopScreen();
    if (top != nullptr && !BoardScreen(top->GUIScreenType)) {
        if (rt::Button* back = BackButtonOf(*top)) {
            rt::EventSystem::PressWithCurrent(*back);
        } else if (top->GUIScreenType == GUIScreenType::Settings) {
            GUIManager::instance()->RemoveGUIScreen(GUIScreenType::Settings);
        }
        return;
    }
    // On the board: the settings, in a game that has them.
    if (top == nullptr || !GUIConfiguration::instance().GetGUIScreen(GUIScreenType::Settings))
        return;
    GUIManager::instance()->GetGUIScreen(GUIScreenType::Settings, true, true);
}

void KeyControls::ToggleMute() {
    GameManager* game = FindInScene<GameManager>();
    if (game == nullptr) return;
    // Through the settings' own save, which keeps a board still in play out of
    // the record until it settles.
    game->SetSoundAndMusicOn(!(game->Progress.sfxOn || game->Progress.musicOn));
}

void KeyControls::Update() {
    rt::EventSystem* events = rt::EventSystem::current();
    BoardFocus* board = FindInScene<BoardFocus>();
    // A replay's board is the playback's: its ring shows the next tap, and the
    // player's keys reach only the bar's buttons.
    if (const GameManager* game = FindInScene<GameManager>();
        game != nullptr && game->CurrentRunKind() == RunKind::Replay) {
        board = nullptr;
    }
    const rt::InputSystem& input = world().input();
    if (input.GetTouchDown() || input.GetMouseButtonDown(0)) {
        if (board != nullptr) board->Hide();
        if (events != nullptr) events->ClearFocus();
    }
    // In the order struck: a quick "right, Enter" between two frames taps the
    // cell the ring went to, not the one it left.
    for (const rt::KeyCode key : rt::Input::KeyPresses())
        Press(key, input, events, board);
}

void KeyControls::Press(rt::KeyCode key, const rt::InputSystem& input, rt::EventSystem* events,
                        BoardFocus* board) {
    GUIScreen* top = TopScreen();
    const bool onBoard = board != nullptr && FindInScene<GridManager>() != nullptr &&
                         (top == nullptr || BoardScreen(top->GUIScreenType));
    int dx = 0, dy = 0;
    switch (key) {
        case rt::KeyCode::LeftArrow:
            dx = -1;
            break;
        case rt::KeyCode::RightArrow:
            dx = 1;
            break;
        case rt::KeyCode::DownArrow:
            dy = -1;
            break;
        case rt::KeyCode::UpArrow:
            dy = 1;
            break;
        case rt::KeyCode::Tab:
            if (events != nullptr) {
                const bool back =
                    input.GetKey(rt::KeyCode::LeftShift) || input.GetKey(rt::KeyCode::RightShift);
                events->MoveFocus(back ? -1 : 1);
            }
            return;
        case rt::KeyCode::Return:
        case rt::KeyCode::Space:
            if (events != nullptr && events->focused() != nullptr) {
                events->PressFocused();
            } else if (onBoard) {
                board->Activate();
            } else if (events != nullptr) {
                // Over a popup, the first Enter shows where the focus is.
                events->MoveFocus(1);
            }
            return;
        case rt::KeyCode::Escape:
            Escape();
            return;
        case rt::KeyCode::M:
            ToggleMute();
            return;
        default:
            return;
    }
    if (onBoard) {
        if (events != nullptr) events->ClearFocus();
        board->Move(dx, dy);
    } else if (events != nullptr) {
        // Right and down read on, left and up go back.
        events->MoveFocus(dx > 0 || dy < 0 ? 1 : -1);
    }
}

}  // namespace tilerise
