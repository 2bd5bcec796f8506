// The game scene's frame cost: at rest on a full board, and frame by frame
// through taps that merge, fall and cascade. Each runs on the shipped 5 x 6 board
// and on a 40 x 48 one: a frame should cost what is active in it, not grow with
// every object of the scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "frame_counters.hpp"
#include "support/game_harness.hpp"

namespace {

using tilerise_support::GameHarness;

// The board size of a benchmark's arguments (columns, rows).
tilerise::Overrides BoardSize(const benchmark::State& state) {
    return {{"LevelsConfiguration", "Width", std::to_string(state.range(0))},
            {"LevelsConfiguration", "Height", std::to_string(state.range(1))}};
}

void BM_RestingGameFrame(benchmark::State& state) {
    GameHarness game("bench", {}, 5, BoardSize(state));
    game.Settle();
    for (auto _ : state)
        game.world.Step(GameHarness::kFrame);
}
BENCHMARK(BM_RestingGameFrame)->Args({5, 6})->Args({40, 48});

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

// The average frame of autoplay: taps one after another, each followed by the
// frames up to the settled board (merges, slides, falls, refills). Each iteration
// is one frame, timed on its own (the tap and the rest check are not counted), so
// the two board sizes compare directly.
void BM_AutoplayFrame(benchmark::State& state) {
    GameHarness game("bench", {}, 5, BoardSize(state));
    game.Settle();
    std::mt19937 choose(9);
    bool resting = true;
    long long taps = 0;
    for (auto _ : state) {
        if (resting) {
            if (!game.TapSomething(choose)) {
                state.SkipWithError("nothing to tap");
                break;
            }
            ++taps;
        }
        auto start = std::chrono::steady_clock::now();
        game.world.Step(GameHarness::kFrame);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        resting = game.AtRest();
    }
    state.counters["taps"] = static_cast<double>(taps);
}
BENCHMARK(BM_AutoplayFrame)->Args({5, 6})->Args({40, 48})->Iterations(6000)->UseManualTime();

}  // namespace
