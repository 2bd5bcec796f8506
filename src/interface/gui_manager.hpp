#pragma once

#include <string_view>
#include <vector>

#include "foundation/configuration/gui_screen_type.hpp"
#include "foundation/singleton/singleton_behaviour.hpp"
#include "model/game_state.hpp"

namespace tilerise {

class GUIScreen;

// Keeps the screens that are open now, makes a screen from its template when one
// of a kind is asked for, closes screens by kind, and follows the game state
// with the gameplay and tutorial screens. The screen objects belong to the
// scene and destroy themselves once they have faded out.
class GUIManager : public SingletonBehaviour<GUIManager> {
  public:
    static constexpr std::string_view kClassName = "GUIManager";

    // Created and not yet removed, in order of creation. A screen leaves the list
    // as its fade-out starts, so a closing screen no longer counts as open.
    std::vector<GUIScreen*> AllOpenedUIScreens;

    // The open screen of that kind as it is, or a new one from its template
    // (set up and opened as asked). Null, with an error line, when the kind has
    // no template.
    GUIScreen* GetGUIScreen(GUIScreenType type, bool autoSetup, bool autoOpen);
    // Closes the first open screen of that kind and takes it off the list.
    void RemoveGUIScreen(GUIScreenType type);
    // For buttons: a short interface lock against double taps.
    void ButtonOnClick();
    // "PreGameStateChange": the gameplay and tutorial screens follow the state.
    void OnGameStatePreChange(GameState newState, GameState previousState);

    // The first open reward screen shows `number`; nothing when none is open.
    void SetupNewHighestNumber(int number);

    // A screen object that is going away for good drops out of the list.
    void Forget(const GUIScreen* screen);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
