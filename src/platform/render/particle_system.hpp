#pragma once

#include <glm/vec4.hpp>

#include "platform/core/component.hpp"

namespace rt {

class ParticleSystem;
template <>
struct ComponentKindOf<ParticleSystem> {
    static constexpr uint32_t value = kinds::kParticleSystem;
};

// A burst of particles: what a front-end needs to draw it, and whether and how
// often it has been set off.
class ParticleSystem : public Component {
  public:
    ParticleSystem() { AddKinds(kinds::kParticleSystem); }

    struct MainModule {
        float startLifetime = 1.0f;  // seconds each particle lives
        glm::vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
    };

    MainModule main;

    // When the burst being drawn was set off (game time), and which play that
    // was: runtime data kept by the draw list.
    int drawnPlayCount = 0;
    double drawnPlayTime = 0.0;

    void Play() {
        isPlaying_ = true;
        ++playCount_;
    }
    void Stop() { isPlaying_ = false; }
    bool isPlaying() const { return isPlaying_; }
    int playCount() const { return playCount_; }

  private:
    bool isPlaying_ = false;
    int playCount_ = 0;
};

}  // namespace rt
