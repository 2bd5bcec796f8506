/*
 * Carries a replay supplied at launch into the running game, loads replay text from disk and
 * reports the replay state as JSON. Poll answers false frame after frame until the game manager,
 * the player input, a playable state and open controls are all there, then hands the text over
 * once. The done flag and the stored refusal keep the outcome between calls.
 */
#include "host/replay_opening.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "gameflow/game_manager.hpp"
#include "gameflow/player_input.hpp"
#include "gameflow/replay_player.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"

namespace tilerise::host {

bool ReplayOpening::Poll(rt::World& world) {
    if (done_) return true;
    auto* game = world.FindObjectOfType<GameManager>();
    auto* input = world.FindObjectOfType<PlayerInput>();
    if (game == nullptr || input == nullptr || !input->input) return false;
    const GameState state = game->GameState();
    if (state != GameState::Gameplay && state != GameState::Tutorial) return false;
    // The first board has landed and takes taps: the run to put aside is whole.
    if (!input->input->Player().enabled() || input->uiLock) return false;
    // Set before the handover, so a refused replay is not offered again on the next frame; Poll
    // returns true either way and the refusal holds the reason.
    done_ = true;
    refusal_ = game->PlayReplay(text_, speed_);
    return true;
}

std::optional<std::string> ReadReplayFile(const std::string& path) {
    std::error_code error;
    // With an error code the check answers false instead of throwing, so a bad path, like a
    // directory, gives no text. An empty file still gives an empty string.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::string ReplayGlanceJson(rt::World& world) {
    nlohmann::ordered_json out;
    auto* game = world.FindObjectOfType<GameManager>();
    const ReplayPlayer* player =
        game != nullptr ? game->gameObject().GetComponent<ReplayPlayer>() : nullptr;
    out["current"] = game != nullptr ? game->Progress.currentReplay : "";
    out["best"] = game != nullptr ? game->Progress.bestReplay : "";
    out["daily"] = game != nullptr ? game->Progress.dailyReplay : "";
    out["playing"] = player != nullptr && player->playing();
    out["over"] = player != nullptr && player->over();
    out["speed"] = player != nullptr ? player->speed() : 1.0f;
    return out.dump();
}

}  // namespace tilerise::host
