#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.hpp"
#include "platform/ui/ui_event.hpp"

namespace rt {

class RectTransform;
class Transform;

class UiParticleEmitter;
template <>
struct ComponentKindOf<UiParticleEmitter> {
    static constexpr uint32_t value = kinds::kUiParticleEmitter;
};

// Icons that pop out of a point and fly to a target rectangle. A play sets off
// its bursts (each `count` particles, `time` seconds after Play); every particle
// lives `lifetime` seconds, travelling from the emission point to the target.
// When the last particle of a play has finished, onLastParticleFinished fires,
// once. Simulated in Update, on game time unless useRealTime.
class UiParticleEmitter : public Component {
  public:
    UiParticleEmitter() { AddKinds(kinds::kUiParticleEmitter); }

    struct Burst {
        float time = 0.0f;
        int count = 0;
    };
    struct Particle {
        glm::vec3 start{0.0f};
        glm::vec3 position{0.0f};
        float age = 0.0f;
        // Where this one's path bows to: sideways (a fraction of the flight's
        // length, either side) and fanned out (a direction times `spray`).
        float bend = 0.0f;
        glm::vec3 fan{0.0f};
    };

    std::vector<Burst> bursts;
    float lifetime = 1.0f;
    Transform* emitFrom = nullptr;    // emits from here; null: its own object
    RectTransform* target = nullptr;  // where particles fly; null: they stay put
    bool useRealTime = false;
    int maxParticles = 1000;  // a burst beyond this emits only up to it
    // A spray instead of a queue: each particle's path bows sideways by up to
    // `curve` of the flight's length (alternating sides) and fans out by up to
    // `spray` canvas units, so a burst spreads before it gathers on the target.
    // Both 0: straight lines.
    float curve = 0.0f;
    float spray = 0.0f;

    UiEvent onLastParticleFinished;

    // Starts a play from its beginning; particles of an earlier play fly on and
    // the notice waits for them too.
    void Play();
    // Ends the play: no more bursts, every particle gone, no notice.
    void Stop();
    bool isPlaying() const { return playing_; }
    int AliveCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    int playCount() const { return playCount_; }

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void EmitDue();
    void Emit(int count);
    glm::vec3 EmissionPoint() const;
    glm::vec3 TargetPoint() const;

    std::vector<Particle> particles_;
    std::vector<char> fired_;  // bytes: the browser's module then carries no bit vector
    double elapsed_ = 0.0;
    bool playing_ = false;
    bool emittedThisPlay_ = false;
    int playCount_ = 0;
    int emitted_ = 0;  // particles ever emitted: each new one takes the next path
};

}  // namespace rt
