#include "platform/random/random.hpp"

#include <cmath>

#include "platform/core/world.hpp"

namespace rt {

void RandomSource::InitState(uint32_t seed) {
    // The same initialisation the usual xorshift128 engines use: a multiplicative
    // congruential spread of the seed into the four words.
    x_ = seed;
    y_ = x_ * 1812433253u + 1u;
    z_ = y_ * 1812433253u + 1u;
    w_ = z_ * 1812433253u + 1u;
    draws_ = 0;
}

void RandomSource::SetState(const State& state) {
    if (state == State{}) {
        InitState(0);
        return;
    }
    x_ = state.x;
    y_ = state.y;
    z_ = state.z;
    w_ = state.w;
}

uint32_t RandomSource::Next() {
    uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19) ^ (t ^ (t >> 8));
    ++draws_;
    return w_;
}

int RandomSource::Range(int min, int max) {
    if (min >= max) return min;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    auto offset = static_cast<int64_t>(Next() % span);
    return static_cast<int>(static_cast<int64_t>(min) + offset);
}

float RandomSource::Value() {
    // 23 random bits over 2^23 - 1: both 0 and 1 can come out.
    constexpr uint32_t kMask = (1u << 23) - 1u;
    return static_cast<float>(Next() & kMask) / static_cast<float>(kMask);
}

float RandomSource::Range(float min, float max) {
    return min + (max - min) * Value();
}

glm::vec3 RandomSource::InsideUnitSphere() {
    // Rejection sampling keeps the distribution uniform in volume.
    for (;;) {
        glm::vec3 p(Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f);
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

RandomSource& Random::StartupSource() {
    static RandomSource source(1);
    return source;
}

RandomSource& Random::Source() {
    World* world = World::CurrentOrNull();
    return world != nullptr ? world->random() : StartupSource();
}

void Random::InitState(uint32_t seed) {
    Source().InitState(seed);
}

RandomSource::State Random::GetState() {
    return Source().GetState();
}

void Random::SetState(const RandomSource::State& state) {
    Source().SetState(state);
}
int Random::Range(int min, int max) {
    return Source().Range(min, max);
}
float Random::Range(float min, float max) {
    return Source().Range(min, max);
}
float Random::Value() {
    return Source().Value();
}
glm::vec3 Random::InsideUnitSphere() {
    return Source().InsideUnitSphere();
}
uint64_t Random::DrawCount() {
    return Source().DrawCount();
}

}  // namespace rt
