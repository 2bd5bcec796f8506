#include "platform/core/component.hpp"

#include "platform/core/world.hpp"
#include "platform/log/log.hpp"

namespace rt {

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
World& Component::world() const {
    return gameObject_->world();
}

void Component::Update() {
    noPerFrameWork_ = true;
    if (gameObject_ != nullptr) gameObject_->world().DropFromUpdates(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_ != nullptr) gameObject_->world().ComponentEnabledChanged(*this);
}

SequenceId Component::StartCoroutine(Sequence sequence) {
    if (gameObject_ == nullptr || !gameObject_->activeInHierarchy() || gameObject_->IsPrototype()) {
        Log::Warning("Coroutine couldn't be started because the game object '" +
                     (gameObject_ != nullptr ? gameObject_->name() : std::string("?")) +
                     "' is inactive!");
        return 0;
    }
    return world().scheduler().Start(this, std::move(sequence));
}

void Component::StopCoroutine(SequenceId id) {
    world().scheduler().Stop(id);
}
void Component::StopAllCoroutines() {
    world().scheduler().StopAll(this);
}
bool Component::IsCoroutineRunning(SequenceId id) const {
    return world().scheduler().IsRunning(id);
}

}  // namespace rt
