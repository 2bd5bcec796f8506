#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace rt {

// A seedable generator (xorshift128). Each world owns one, handed to it when it
// is made (WorldSetup): same seed, same game, and two worlds never draw from
// each other's source.
class RandomSource {
  public:
    // The whole state: taking it and putting it back later draws the same
    // numbers again from there on (a recorded run played back).
    struct State {
        uint32_t x = 0, y = 0, z = 0, w = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    explicit RandomSource(uint32_t seed = 1) { InitState(seed); }

    void InitState(uint32_t seed);
    State GetState() const { return {x_, y_, z_, w_}; }
    // An all-zero state would draw zeros for ever; it is taken as seed 0's.
    void SetState(const State& state);
    // Uniform integer in [min, max); min >= max gives min.
    int Range(int min, int max);
    // Uniform float in [min, max], both ends possible.
    float Range(float min, float max);
    // Uniform float in [0, 1], both ends possible.
    float Value();
    // A point uniformly inside the sphere of radius 1.
    glm::vec3 InsideUnitSphere();
    // How many raw 32-bit draws have been made since the last InitState.
    uint64_t DrawCount() const { return draws_; }

  private:
    uint32_t Next();

    uint32_t x_ = 0, y_ = 0, z_ = 0, w_ = 0;
    uint64_t draws_ = 0;
};

// The random source as game code draws from it: the current world's
// (World::Current().random()). Nothing in the game may draw from another
// generator.
//
// With no world alive (start-up before the world is made, code tested without
// one) these act on the start-up source, which a world made without a source of
// its own takes over (WorldSetup::FromStartup): a front-end seeds first and
// then makes its world.
class Random {
  public:
    static void InitState(uint32_t seed);
    static RandomSource::State GetState();
    static void SetState(const RandomSource::State& state);
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float Value();
    static glm::vec3 InsideUnitSphere();
    static uint64_t DrawCount();

    // What the calls above act on right now.
    static RandomSource& Source();
    // The start-up source (see above).
    static RandomSource& StartupSource();
};

}  // namespace rt
