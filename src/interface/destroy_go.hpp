#pragma once

#include "platform/core/component.hpp"

namespace rt {
class ParticleSystem;
}

namespace tilerise {

// Removes an effect object `time` seconds of game time after it was switched
// on. With Particle set it first stops the emission and waits another `time`
// so the particles already out can die.
class DestroyGO : public rt::Component {
  public:
    bool PooledObject = false;  // kept for the templates; nothing reads it
    bool Particle = false;
    float time = 1.0f;
    rt::ParticleSystem* _particle = nullptr;  // the first one on or below the object

    void DestroyGONow();
    void DestroyParticle();

  protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace tilerise
