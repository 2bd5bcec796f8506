#pragma once

#include "model/random_source.hpp"
#include "platform/random/random.hpp"

namespace tilerise {

// The rules' random source in play: the process's one seeded generator, call
// for call, so a rule moved into the model draws exactly what it drew before.
class RuntimeRandom final : public model::RandomSource {
  public:
    int Range(int min, int max) override { return rt::Random::Range(min, max); }
    float Value() override { return rt::Random::Value(); }
};

}  // namespace tilerise
