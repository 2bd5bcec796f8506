#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "foundation/messaging/messenger.hpp"

namespace {

using tilerise::Messenger;

struct Counter {
    int total = 0;
    void Add(int v) { total += v; }
    void Tick() { ++total; }
};

// One frame's worth of a busy event: ten components hear it.
constexpr int kListeners = 10;

template <class Subscribe>
void WithListeners(Counter (&counters)[kListeners], const char* name, Subscribe subscribe) {
    for (Counter& c : counters)
        subscribe(name, c);
}

void BM_BroadcastInt10(benchmark::State& state) {
    Counter counters[kListeners];
    WithListeners(counters, "Bench.Int",
                  [](const char* n, Counter& c) { Messenger::AddListener(n, &c, &Counter::Add); });
    int value = 0;
    for (auto _ : state) {
        Messenger::Broadcast("Bench.Int", ++value);
    }
    benchmark::DoNotOptimize(counters[0].total);
    for (Counter& c : counters)
        Messenger::RemoveListener("Bench.Int", &c, &Counter::Add);
}
BENCHMARK(BM_BroadcastInt10);

void BM_BroadcastNone10(benchmark::State& state) {
    Counter counters[kListeners];
    WithListeners(counters, "Bench.None",
                  [](const char* n, Counter& c) { Messenger::AddListener(n, &c, &Counter::Tick); });
    for (auto _ : state) {
        Messenger::Broadcast("Bench.None");
    }
    benchmark::DoNotOptimize(counters[0].total);
    for (Counter& c : counters)
        Messenger::RemoveListener("Bench.None", &c, &Counter::Tick);
}
BENCHMARK(BM_BroadcastNone10);

// The headless driver's cost: the same broadcast with the trace hook set.
void BM_BroadcastInt10Traced(benchmark::State& state) {
    Counter counters[kListeners];
    WithListeners(counters, "Bench.Traced",
                  [](const char* n, Counter& c) { Messenger::AddListener(n, &c, &Counter::Add); });
    std::size_t traced = 0;
    Messenger::SetTraceHook(
        [&traced](std::string_view, const nlohmann::ordered_json& args) { traced += args.size(); });
    int value = 0;
    for (auto _ : state) {
        Messenger::Broadcast("Bench.Traced", ++value);
    }
    Messenger::SetTraceHook({});
    benchmark::DoNotOptimize(traced);
    for (Counter& c : counters)
        Messenger::RemoveListener("Bench.Traced", &c, &Counter::Add);
}
BENCHMARK(BM_BroadcastInt10Traced);

// A broadcast nobody hears: the common case for several game events.
void BM_BroadcastUnheard(benchmark::State& state) {
    for (auto _ : state) {
        Messenger::Broadcast("Bench.Nobody", 1);
    }
}
BENCHMARK(BM_BroadcastUnheard);

}  // namespace
