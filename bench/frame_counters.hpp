#pragma once

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

namespace tilerise_bench {

// Per-frame timings (seconds) as the benchmark's counters: how many, the
// median, the 99th percentile and the busiest, in microseconds.
inline void ReportFrameTimes(benchmark::State& state, std::vector<double>& seconds) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    state.counters["frames"] = static_cast<double>(seconds.size());
    state.counters["median_us"] = seconds[seconds.size() / 2] * 1e6;
    state.counters["p99_us"] = seconds[seconds.size() * 99 / 100] * 1e6;
    state.counters["max_us"] = seconds.back() * 1e6;
}

}  // namespace tilerise_bench
