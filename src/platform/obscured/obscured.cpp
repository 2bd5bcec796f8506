#include "platform/obscured/obscured.hpp"

#include <random>

namespace rt::obscured_detail {

uint64_t NextKey() {
    // SplitMix64: cheap enough for every write of a counter, and its own state,
    // so the game's random sequence stays untouched.
    thread_local uint64_t state = [] {
        std::random_device device;
        return static_cast<uint64_t>(device()) << 32 ^ static_cast<uint64_t>(device());
    }();
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace rt::obscured_detail
