#pragma once

namespace tilerise::model {

// Where the rules draw their chance from. The rules never own a generator: the
// caller hands one in (the game's seeded source in play, a scripted sequence in
// tests), so the same draws give the same board everywhere.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Uniform integer in [min, max); min >= max gives min.
    virtual int Range(int min, int max) = 0;
    // Uniform float in [0, 1], both ends possible.
    virtual float Value() = 0;
};

}  // namespace tilerise::model
