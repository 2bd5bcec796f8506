// The run's phase on the bus: the game flow announces every change of it, so
// its trace form is defined here.
#include <nlohmann/json.hpp>

#include "foundation/messaging/bus_type_traits.hpp"
#include "model/game_state.hpp"

namespace tilerise {

void BusTypeTraits<GameState>::ToJson(const GameState& value, nlohmann::ordered_json& out) {
    out = GameStateName(value);
}

}  // namespace tilerise
