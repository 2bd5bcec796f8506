// Building the draw list for the game scene on a full 5 x 6 board: at rest, and
// frame by frame through taps that merge, fall and cascade (trails, bursts and
// flights in the air).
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
#include "gameflow/player_input.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/random/random.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/tween/tweens.hpp"
#include "rules/tap_manager.hpp"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

// A world running the game scene past the tutorial on a 540 x 960 screen.
struct Game {
    fs::path dataDir;
    rt::World world;
    rt::DrawList list;

    Game() {
        rt::Log::SetEchoToStderr(false);
        dataDir = fs::temp_directory_path() / ("tilerise-dlbench-" + std::to_string(::getpid()));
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
        world.screen() = {540, 960, 160.0f, 60, {0, 0, 540, 960}};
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
    // Steps to rest, building the draw list after every frame and timing that alone.
    void Settle(std::vector<double>* buildTimes = nullptr) {
        for (int i = 0; i < 60 * 60; ++i) {
            world.Step(kFrame);
            auto start = std::chrono::steady_clock::now();
            rt::BuildDrawList(world, list);
            if (buildTimes != nullptr) {
                buildTimes->push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                        .count());
            }
            if (AtRest()) return;
        }
    }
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

void BM_DrawListRestingBoard(benchmark::State& state) {
    Game game;
    size_t vertices = 0;
    for (auto _ : state) {
        rt::BuildDrawList(game.world, game.list);
        benchmark::DoNotOptimize(game.list.commands.data());
    }
    for (const auto& c : game.list.commands)
        vertices += c.vertices.size();
    state.counters["commands"] = static_cast<double>(game.list.commands.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_DrawListRestingBoard)->Unit(benchmark::kMicrosecond);

// Every frame from a tap to the settled board; the counters give the median, the
// 99th percentile and the busiest build.
void BM_DrawListPlayFrames(benchmark::State& state) {
    Game game;
    std::mt19937 choose(9);
    std::vector<double> builds;
    for (auto _ : state) {
        state.PauseTiming();
        if (!game.TapSomething(choose)) {
            state.SkipWithError("nothing to tap");
            break;
        }
        state.ResumeTiming();
        game.Settle(&builds);
    }
    std::sort(builds.begin(), builds.end());
    if (!builds.empty()) {
        state.counters["frames"] = static_cast<double>(builds.size());
        state.counters["median_us"] = builds[builds.size() / 2] * 1e6;
        state.counters["p99_us"] = builds[builds.size() * 99 / 100] * 1e6;
        state.counters["max_us"] = builds.back() * 1e6;
    }
}
BENCHMARK(BM_DrawListPlayFrames)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
