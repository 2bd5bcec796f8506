// Building the frame's draw list for the game scene: a full 5 x 6 board at rest,
// and frame by frame through taps that merge, fall and cascade.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "frame_counters.hpp"
#include "platform/render/draw_list.hpp"
#include "support/game_harness.hpp"

namespace {

using tilerise_support::GameHarness;

rt::ScreenInfo Phone() {
    return {540, 960, 160.0f, 60, {0, 0, 540, 960}};
}

void BM_DrawListRestingBoard(benchmark::State& state) {
    GameHarness game("dlbench", Phone());
    game.Settle();
    rt::DrawList list;
    size_t vertices = 0;
    for (auto _ : state) {
        rt::BuildDrawList(game.world, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    for (const auto& c : list.commands)
        vertices += c.vertices.size();
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_DrawListRestingBoard)->Unit(benchmark::kMicrosecond);

// Every frame from a tap to the settled board; the counters give the median, the
// 99th percentile and the busiest build.
void BM_DrawListPlayFrames(benchmark::State& state) {
    GameHarness game("dlbench", Phone());
    game.Settle();
    rt::DrawList list;
    std::mt19937 choose(9);
    std::vector<double> builds;
    // Times the build alone, after every frame.
    auto build = [&] {
        auto start = std::chrono::steady_clock::now();
        rt::BuildDrawList(game.world, list);
        builds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (!game.TapSomething(choose)) {
            state.SkipWithError("nothing to tap");
            break;
        }
        state.ResumeTiming();
        game.Settle(build);
    }
    tilerise_bench::ReportFrameTimes(state, builds);
}
BENCHMARK(BM_DrawListPlayFrames)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
