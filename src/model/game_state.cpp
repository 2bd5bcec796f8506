#include "model/game_state.hpp"

#include <array>
#include <string_view>

namespace tilerise::model {

std::string GameStateName(GameState state) {
    static constexpr std::array<std::string_view, 9> kNames = {
        "Tutorial", "SplashScreen", "Settings",    "PreGameplay", "Gameplay",
        "Pause",    "Menu",         "GameOverWin", "GameOverLose"};
    const auto index = static_cast<int32_t>(state);
    if (index >= 0 && static_cast<std::size_t>(index) < kNames.size()) {
        return std::string(kNames[static_cast<std::size_t>(index)]);
    }
    // Out-of-range values (a damaged save, a cast) have no name; spell the number.
    return std::to_string(index);
}

}  // namespace tilerise::model
