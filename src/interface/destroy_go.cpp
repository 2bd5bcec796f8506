#include "interface/destroy_go.hpp"

#include "platform/core/world.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/tween/tweens.hpp"

namespace tilerise {

void DestroyGO::Awake() {
    _particle = GetComponentInChildren<rt::ParticleSystem>(true);
}

void DestroyGO::OnEnable() {
    if (Particle) {
        rt::Tweens::DelayedCall(
            time, [this] { DestroyParticle(); }, false)
            .SetOwner(*this);
    } else {
        rt::Tweens::DelayedCall(
            time, [this] { DestroyGONow(); }, false)
            .SetOwner(*this);
    }
}

void DestroyGO::DestroyParticle() {
    if (_particle != nullptr) _particle->Stop();
    rt::Tweens::DelayedCall(
        time, [this] { DestroyGONow(); }, false)
        .SetOwner(*this);
}

void DestroyGO::DestroyGONow() {
    world().Destroy(&gameObject());
}

}  // namespace tilerise
