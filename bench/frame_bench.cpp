// One frame of a scene with 200 objects that do nothing: the cost of the frame
// loop itself (start queue, update pass, sequences, tweens, destruction).
#include <benchmark/benchmark.h>

#include "platform/core/world.hpp"

namespace {

class Idle : public rt::Component {
  protected:
    void Update() override { benchmark::DoNotOptimize(this); }
};

void BM_EmptyFrame200Objects(benchmark::State& state) {
    rt::World world;
    world.Build([&] {
        for (int i = 0; i < 200; ++i) {
            world.CreateGameObject("Object " + std::to_string(i))->AddComponent<Idle>();
        }
    });
    world.Step(1.0 / 60);
    for (auto _ : state)
        world.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyFrame200Objects);

}  // namespace
