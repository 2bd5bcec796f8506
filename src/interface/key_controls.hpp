#pragma once

#include <string_view>

#include "foundation/singleton/singleton_behaviour.hpp"

#include "platform/input/key_code.hpp"

namespace rt {
class Button;
class EventSystem;
class InputSystem;
}  // namespace rt

namespace tilerise {

class BoardFocus;
class GUIScreen;

// The whole game by keyboard or gamepad (the front-ends deliver a pad's d-pad
// as the arrows, A as Enter, B and Start as Escape), read through rt::Input:
//  - on the board, the arrows move the focus ring and Enter or Space taps under
//    it (BoardFocus); over a popup (or with no board) the arrows go from button
//    to button instead, so a pad alone reaches every one;
//  - Tab and Shift+Tab go round the top-most screen's buttons, and while a
//    button has the focus Enter or Space presses it;
//  - Escape closes the popup on top where it has a way back, and on the board
//    opens the settings (when the game has that screen);
//  - M turns sound and music off together, or both back on, and saves.
// A pointer press puts both focuses away.
class KeyControls : public SingletonBehaviour<KeyControls> {
  public:
    static constexpr std::string_view kClassName = "KeyControls";

    // The open screen drawn on top, or null.
    static GUIScreen* TopScreen();
    // The button that backs out of a popup without deciding anything, or null.
    static rt::Button* BackButtonOf(GUIScreen& screen);
    void Escape();
    void ToggleMute();

  protected:
    void Update() override;

  private:
    void Press(rt::KeyCode key, const rt::InputSystem& input, rt::EventSystem* events,
               BoardFocus* board);
};

}  // namespace tilerise
