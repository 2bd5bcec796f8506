// The game scene's frame cost: at rest on a full 5 x 6 board, and frame by frame
// through taps that merge, fall and cascade. Taps go straight to the tap handler
// with the hit record a ray cast would give, so only the game is measured.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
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
#include "rules/tap_manager.hpp"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

// A world running the game scene past the tutorial, on a fresh board.
struct Game {
    fs::path dataDir;
    rt::World world;

    Game() {
        rt::Log::SetEchoToStderr(false);
        dataDir = fs::temp_directory_path() / ("tilerise-bench-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        rt::PersistentData::SetPath(dataDir);
        tilerise::PlayerProgressHelper::ResetSaveFilePathForTests();
        tilerise::PlayerProgress progress;
        progress.tutorialDone = true;
        tilerise::PlayerProgressHelper::SavePlayerProgress(&progress);
        rt::AssetStore::SetRoot(TILERISE_ASSETS_DIR);
        tilerise::RegisterTemplates();
        tilerise::LoadAllConfigurations();
        rt::Random::InitState(5);
        tilerise::RegisterScenes(world);
        world.Start(tilerise::kGameScene);
        Settle();
    }
    ~Game() {
        world.Quit();
        fs::remove_all(dataDir);
    }

    bool AtRest() {
        auto* input = tilerise::PlayerInput::instance();
        return input->input->Player().enabled() &&
               !rt::Tweens::IsTweeningInHierarchy(
                   tilerise::ObjectPooler::instance()->gameObject()) &&
               world.scheduler().RunningCount() == 0;
    }
    void Settle(std::vector<double>* frameTimes = nullptr) {
        for (int i = 0; i < 60 * 60; ++i) {
            auto start = std::chrono::steady_clock::now();
            world.Step(kFrame);
            if (frameTimes != nullptr) {
                frameTimes->push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                        .count());
            }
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
};

void BM_RestingGameFrame(benchmark::State& state) {
    Game game;
    for (auto _ : state)
        game.world.Step(kFrame);
}
BENCHMARK(BM_RestingGameFrame);

// Every frame from a tap to the settled board, over many taps; the counters give
// the busiest frame and the 99th percentile.
void BM_PlayFrames(benchmark::State& state) {
    Game game;
    std::mt19937 choose(9);
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        if (!game.TapSomething(choose)) {
            state.SkipWithError("nothing to tap");
            break;
        }
        state.ResumeTiming();
        game.Settle(&frames);
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["median_us"] = frames[frames.size() / 2] * 1e6;
        state.counters["p99_us"] = frames[frames.size() * 99 / 100] * 1e6;
        state.counters["max_us"] = frames.back() * 1e6;
    }
}
BENCHMARK(BM_PlayFrames)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
