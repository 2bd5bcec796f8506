#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/messaging/bus_type_traits.hpp"

namespace tilerise {

// The phase the game is in. Only Tutorial, PreGameplay, Gameplay and GameOverLose
// occur in play; the rest are kept so saved values and analytics stay stable.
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

// Travels on the bus as (new, previous) in the state-change events; traced by name.
template <>
struct BusTypeTraits<GameState> {
    static constexpr std::string_view name = "GameState";
    static void ToJson(const GameState& value, nlohmann::json& out);
};

}  // namespace tilerise
