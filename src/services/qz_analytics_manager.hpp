#pragma once

#include <string_view>

#include "foundation/singleton/singleton_behaviour.hpp"
#include "model/game_state.hpp"

namespace tilerise {

// A second analytics hook that reports nothing yet: it hears every state change
// and can tell the saved score, but no event is sent from either.
class QZAnalyticsManager : public SingletonBehaviour<QZAnalyticsManager> {
  public:
    static constexpr std::string_view kClassName = "QZAnalyticsManager";

    // The saved score of the player's progress.
    float GetLevelScore() const;

    void OnPostGameStateChange(GameState newState, GameState oldState);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
