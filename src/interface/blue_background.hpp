#pragma once

#include "model/game_state.hpp"
#include "platform/core/component.hpp"

namespace tilerise {

// The play background: its sprite is switched on when the tutorial or play
// starts and stays on.
class BlueBackground : public rt::Component {
  public:
    // "PreGameStateChange".
    void ShowBackground(GameState newState, GameState previous);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
