// The game scene's frame cost: at rest on a full 5 x 6 board, and frame by frame
// through taps that merge, fall and cascade.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "frame_counters.hpp"
#include "support/game_harness.hpp"

namespace {

using tilerise_support::GameHarness;

void BM_RestingGameFrame(benchmark::State& state) {
    GameHarness game("bench");
    game.Settle();
    for (auto _ : state)
        game.world.Step(GameHarness::kFrame);
}
BENCHMARK(BM_RestingGameFrame);

// Every frame from a tap to the settled board, over many taps; the counters give
// the busiest frame and the 99th percentile.
void BM_PlayFrames(benchmark::State& state) {
    GameHarness game("bench");
    game.Settle();
    std::mt19937 choose(9);
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        if (!game.TapSomething(choose)) {
            state.SkipWithError("nothing to tap");
            break;
        }
        state.ResumeTiming();
        // Each frame timed on its own, from tap to settled board.
        for (int i = 0; i < 60 * 60; ++i) {
            auto start = std::chrono::steady_clock::now();
            game.world.Step(GameHarness::kFrame);
            frames.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (game.AtRest()) break;
        }
    }
    tilerise_bench::ReportFrameTimes(state, frames);
}
BENCHMARK(BM_PlayFrames)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
