// Stepping 1,000 tweens running at once: the cost of one frame's tween phase
// when a busy board and interface are all moving.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/tween/tweens.hpp"

namespace {

constexpr int kTweens = 1000;
constexpr double kFrame = 1.0 / 60;
// Long enough that none ends while the benchmark runs.
constexpr float kLong = 1.0e6f;

void BM_Tick1000Tweens(benchmark::State& state) {
    rt::World world;
    std::vector<rt::Transform*> transforms;
    for (int i = 0; i < kTweens; ++i)
        transforms.push_back(&world.CreateGameObject("Tile " + std::to_string(i))->transform());
    for (int i = 0; i < kTweens; ++i) {
        rt::Transform& t = *transforms[static_cast<size_t>(i)];
        // A mix of the kinds the board and the interface use most (a punch is
        // left out: its swings follow its duration, and this one is endless).
        switch (i % 4) {
            case 0:
                rt::Tweens::Move(t, {1.0f, 2.0f, 0.0f}, kLong).SetEase(rt::Ease::InQuad);
                break;
            case 1:
                rt::Tweens::Scale(t, 2.0f, kLong);
                break;
            case 2:
                rt::Tweens::Jump(t, {0.0f, -7.0f, -1.0f}, 4.0f, 1, kLong);
                break;
            default:
                rt::Tweens::RotateLocal(t, {0.0f, 0.0f, 90.0f}, kLong);
                break;
        }
    }
    world.clock().Advance(kFrame);
    world.tweens().Tick();  // first updates read the start values
    for (auto _ : state) {
        world.clock().Advance(kFrame);
        world.tweens().Tick();
    }
    state.counters["tweens"] = static_cast<double>(world.tweens().ActiveCount());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Tick1000Tweens);

}  // namespace
