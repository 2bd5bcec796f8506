#include "platform/ui/ui_particle_emitter.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rt {

void UiParticleEmitter::Play() {
    playing_ = true;
    elapsed_ = 0.0;
    emittedThisPlay_ = !particles_.empty();  // those still flying end this play too
    fired_.assign(bursts.size(), 0);
    ++playCount_;
    EmitDue();
}

void UiParticleEmitter::Stop() {
    playing_ = false;
    particles_.clear();
    fired_.clear();
    emittedThisPlay_ = false;
}

void UiParticleEmitter::OnDisable() {
    // Particles do not survive their emitter being switched off; no notice.
    Stop();
}

glm::vec3 UiParticleEmitter::EmissionPoint() const {
    if (emitFrom != nullptr) return emitFrom->position();
    if (const auto* r = GetComponent<RectTransform>()) return r->position();
    return transform().position();
}

glm::vec3 UiParticleEmitter::TargetPoint() const {
    return target != nullptr ? target->position() : EmissionPoint();
}

void UiParticleEmitter::Emit(int count) {
    int room = std::max(0, maxParticles - AliveCount());
    int n = std::clamp(count, 0, room);
    glm::vec3 from = EmissionPoint();
    for (int i = 0; i < n; ++i) {
        // Golden-angle steps spread any number of particles evenly round the
        // circle; the sides alternate and the bows differ a little.
        const int k = emitted_++;
        const float angle = 2.39996f * static_cast<float>(k);
        const float side = k % 2 == 0 ? 1.0f : -1.0f;
        const float depth = 0.55f + 0.45f * static_cast<float>((k * 7) % 5) / 4.0f;
        Particle p{from, from, 0.0f};
        p.bend = curve * side * depth;
        p.fan = glm::vec3(std::cos(angle), std::sin(angle), 0.0f) * spray * depth;
        particles_.push_back(p);
    }
    if (n > 0) emittedThisPlay_ = true;
}

void UiParticleEmitter::EmitDue() {
    // Bursts may have been edited since Play; new entries count from now.
    if (fired_.size() < bursts.size()) fired_.resize(bursts.size(), 0);
    for (size_t i = 0; i < bursts.size(); ++i) {
        if (!fired_[i] && elapsed_ >= static_cast<double>(bursts[i].time)) {
            fired_[i] = 1;
            Emit(bursts[i].count);
        }
    }
}

void UiParticleEmitter::Update() {
    if (!playing_) return;
    const Clock& clock = world().clock();
    float dt = useRealTime ? clock.unscaledDeltaTime : clock.deltaTime;
    elapsed_ += dt;

    glm::vec3 to = TargetPoint();
    for (Particle& p : particles_) {
        p.age += dt;
        float t = lifetime > 0.0f ? std::min(1.0f, p.age / lifetime) : 1.0f;
        // A quadratic curve through a control point off the straight line (on
        // it, the curve is the straight line walked evenly).
        const glm::vec3 d = to - p.start;
        const glm::vec3 across{-d.y, d.x, 0.0f};
        const glm::vec3 control = p.start + d * 0.5f + across * p.bend + p.fan;
        const float u = 1.0f - t;
        p.position = p.start * (u * u) + control * (2.0f * u * t) + to * (t * t);
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
    EmitDue();

    bool burstsLeft = std::find(fired_.begin(), fired_.end(), 0) != fired_.end();
    if (!burstsLeft && particles_.empty()) {
        playing_ = false;
        bool notify = emittedThisPlay_;
        emittedThisPlay_ = false;
        if (notify) onLastParticleFinished.Invoke();
    }
}

}  // namespace rt
