#pragma once

#include "model/random_source.hpp"
#include "platform/random/random.hpp"

namespace tilerise {

// The rules draw from the game's one seeded source through this, call for call,
// so a seeded run draws exactly what it drew when the shells drew for themselves.
class RuntimeRandomSource final : public model::RandomSource {
  public:
    int Range(int min, int max) override { return rt::Random::Range(min, max); }
    float Value() override { return rt::Random::Value(); }
};

}  // namespace tilerise
