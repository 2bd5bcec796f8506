#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace rt {

// The one random source of the process (xorshift128). Same seed, same game:
// nothing else in the game may draw from another generator.
class Random {
  public:
    static void InitState(uint32_t seed);
    // Uniform integer in [min, max); min >= max gives min.
    static int Range(int min, int max);
    // Uniform float in [min, max], both ends possible.
    static float Range(float min, float max);
    // Uniform float in [0, 1], both ends possible.
    static float Value();
    // A point uniformly inside the sphere of radius 1.
    static glm::vec3 InsideUnitSphere();
    // How many raw 32-bit draws have been made since the last InitState.
    static uint64_t DrawCount();

  private:
    static uint32_t Next();
};

}  // namespace rt
