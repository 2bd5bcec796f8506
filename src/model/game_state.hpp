#pragma once

#include <cstdint>
#include <string>

namespace tilerise::model {

// The phase the game is in. Only Tutorial, PreGameplay, Gameplay and GameOverLose
// occur in play; the rest are kept so saved values and analytics stay stable.
// The bus carries it as (new, previous) in the state-change events, traced by
// name (its bus traits are declared with the bus, defined by the game flow).
enum class GameState : int32_t {
    Tutorial = 0,
    SplashScreen = 1,
    Settings = 2,
    PreGameplay = 3,
    Gameplay = 4,
    Pause = 5,
    Menu = 6,
    GameOverWin = 7,
    GameOverLose = 8,
};

// "Gameplay" for GameState::Gameplay; a value outside the enumeration reads as
// its number, as the state's default text form would.
std::string GameStateName(GameState state);

}  // namespace tilerise::model

namespace tilerise {
using model::GameState;
using model::GameStateName;
}  // namespace tilerise
