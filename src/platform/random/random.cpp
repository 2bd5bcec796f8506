#include "platform/random/random.hpp"

#include <cmath>

namespace rt {
namespace {

struct State {
    uint32_t x = 0, y = 0, z = 0, w = 0;
    uint64_t draws = 0;
};

State Seeded(uint32_t seed) {
    // The same initialisation the usual xorshift128 engines use: a multiplicative
    // congruential spread of the seed into the four words.
    State s;
    s.x = seed;
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    return s;
}

State& Current() {
    static State state = Seeded(1);
    return state;
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Current() = Seeded(seed);
}

uint32_t Random::Next() {
    State& s = Current();
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ (t ^ (t >> 8));
    ++s.draws;
    return s.w;
}

uint64_t Random::DrawCount() {
    return Current().draws;
}

int Random::Range(int min, int max) {
    if (min >= max) return min;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    auto offset = static_cast<int64_t>(Next() % span);
    return static_cast<int>(static_cast<int64_t>(min) + offset);
}

float Random::Value() {
    // 23 random bits over 2^23 - 1: both 0 and 1 can come out.
    constexpr uint32_t kMask = (1u << 23) - 1u;
    return static_cast<float>(Next() & kMask) / static_cast<float>(kMask);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

glm::vec3 Random::InsideUnitSphere() {
    // Rejection sampling keeps the distribution uniform in volume.
    for (;;) {
        glm::vec3 p(Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f);
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace rt
