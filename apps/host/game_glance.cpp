#include "host/game_glance.hpp"

#include "gameflow/game_manager.hpp"
#include "gameflow/player_input.hpp"
#include "host/screen_buttons.hpp"
#include "platform/core/world.hpp"
#include "rules/score_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"
#include "services/gdpr_controller.hpp"

namespace tilerise::host {

GameGlance TakeGlance(rt::World& world) {
    GameGlance glance;
    glance.scene = world.ActiveScene();
    if (world.FindObjectOfType<GameManager>() != nullptr) {
        const GameManager& game = *GameManager::instance();
        glance.state = GameStateName(game.GameState());
        glance.level = game.Progress.GUILevel();
        glance.tutorialDone = game.Progress.tutorialDone;
    }
    if (world.FindObjectOfType<TapManager>() != nullptr)
        glance.energy = TapManager::instance()->EnergyLeft();
    glance.score = ScoreManager::Score();
    glance.best = ScoreManager::BestScore();
    glance.daily = ScoreManager::DailyBestScore();
    if (world.FindObjectOfType<PlayerInput>() != nullptr) {
        const PlayerInput& input = *PlayerInput::instance();
        glance.inputEnabled = input.input->Player().enabled();
        glance.inputLocked = input.uiLock;
    }
    glance.screens = OpenScreenNames(world);
    glance.consentOpen = ConsentWindowOpen(world);
    if (world.FindObjectOfType<SpawnManager>() != nullptr)
        glance.biggest = SpawnManager::instance()->BiggestNumber;
    return glance;
}

}  // namespace tilerise::host
