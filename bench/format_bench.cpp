#include <benchmark/benchmark.h>

#include <cstddef>

#include "platform/text/format.hpp"

namespace {

// The shortest text of a float that reads back, as the trace writer and the
// configuration's messages write them: the exact digits, then one read-back
// per digit count tried.
void BM_FormatShortestFloat(benchmark::State& state) {
    float value = 0.37f;
    std::size_t written = 0;
    for (auto _ : state) {
        value += 1.25f;
        written += rt::Format("{}", value).size();
    }
    benchmark::DoNotOptimize(written);
}
BENCHMARK(BM_FormatShortestFloat);

// Integers with widths, as the clock and the date on screen are written.
void BM_FormatIntegers(benchmark::State& state) {
    int minutes = 0;
    std::size_t written = 0;
    for (auto _ : state) {
        ++minutes;
        written += rt::Format("{}:{:02} {:04}-{:02}", minutes / 60, minutes % 60, 2026, 7).size();
    }
    benchmark::DoNotOptimize(written);
}
BENCHMARK(BM_FormatIntegers);

// A vector's text, two decimals each.
void BM_FormatFixedVector(benchmark::State& state) {
    float x = 0.0f;
    std::size_t written = 0;
    for (auto _ : state) {
        x += 0.75f;
        written += rt::Format("({:.2f}, {:.2f}, {:.2f})", x, -x, x * 0.5f).size();
    }
    benchmark::DoNotOptimize(written);
}
BENCHMARK(BM_FormatFixedVector);

}  // namespace
