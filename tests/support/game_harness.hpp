#pragma once

// The game scene running in a world of its own, past the tutorial on a fresh
// board (the shipped 5 x 6 unless overrides say otherwise), for tests and
// benchmarks that need the whole game. Taps go straight
// to the tap handler with the hit record a ray cast would give.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "content/scenes.hpp"
#include "foundation/configuration/configuration_loader.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_input.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/random/random.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/tween/tweens.hpp"
#include "rules/merge_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise_support {

class GameHarness {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    // overrides: configuration fields set over the shipped files (a bigger board, say).
    explicit GameHarness(const std::string& name, rt::ScreenInfo screen = {}, uint32_t seed = 5,
                         const tilerise::Overrides& overrides = {}) {
        rt::Log::SetEchoToStderr(false);
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("tilerise-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        rt::PersistentData::SetPath(dataDir_);
        tilerise::PlayerProgressHelper::ResetSaveFilePathForTests();
        tilerise::PlayerProgress progress;
        progress.tutorialDone = true;
        tilerise::PlayerProgressHelper::SavePlayerProgress(&progress);
        rt::AssetStore::SetRoot(TILERISE_ASSETS_DIR);
        tilerise::RegisterTemplates();
        tilerise::LoadAllConfigurations(overrides);
        rt::Random::InitState(seed);
        world.screen() = screen;
        tilerise::RegisterScenes(world);
        world.Start(tilerise::kGameScene);
    }
    ~GameHarness() {
        world.Quit();
        std::filesystem::remove_all(dataDir_);
        rt::PersistentData::ResetPath();
        tilerise::PlayerProgressHelper::ResetSaveFilePathForTests();
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Board input open, no tile tween and no timed sequence of the board's
    // managers left (the connectivity gate's watch never ends, so it is not one).
    bool AtRest() {
        auto boardOwned = [](const rt::Component& c) {
            return dynamic_cast<const tilerise::GridManager*>(&c) != nullptr ||
                   dynamic_cast<const tilerise::MergeManager*>(&c) != nullptr ||
                   dynamic_cast<const tilerise::SpawnManager*>(&c) != nullptr ||
                   dynamic_cast<const tilerise::TapManager*>(&c) != nullptr ||
                   dynamic_cast<const tilerise::GameManager*>(&c) != nullptr;
        };
        return !world.HasPendingStarts() &&
               tilerise::PlayerInput::instance()->input->Player().enabled() &&
               !rt::Tweens::IsTweeningInHierarchy(
                   tilerise::ObjectPooler::instance()->gameObject()) &&
               world.scheduler().CountOwned(boardOwned) == 0;
    }
    // Steps frames until the board rests (at most a minute); afterFrame runs after
    // each frame.
    void Settle(const std::function<void()>& afterFrame = {}) {
        for (int i = 0; i < 60 * 60; ++i) {
            world.Step(kFrame);
            if (afterFrame) afterFrame();
            if (AtRest()) return;
        }
    }
    // Taps a tile the tap handler accepts; false when there is none.
    bool TapSomething(std::mt19937& choose) {
        int largest = 0;
        for (auto* t : tilerise::ObjectPooler::instance()->GetActiveTiles())
            largest = std::max(largest, t->Number);
        std::vector<tilerise::GridNode*> candidates;
        for (auto* node : tilerise::GridManager::instance()->Nodes) {
            if (node->GetTile() != nullptr && node->GetTile()->Number != largest)
                candidates.push_back(node);
        }
        if (candidates.empty()) return false;
        auto* node =
            candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(choose)];
        rt::RaycastHit hit;
        hit.collider = node->boxCollider;
        tilerise::TapManager::instance()->CheckTap(hit);
        return true;
    }

    rt::World world;

  private:
    std::filesystem::path dataDir_;
};

}  // namespace tilerise_support
