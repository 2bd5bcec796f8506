#include "platform/core/game_object.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/core/component.hpp"
#include "platform/core/world.hpp"

namespace rt {

#if defined(__cpp_rtti) && !defined(NDEBUG)
void detail::UndeclaredBase(const char* component, const char* wanted) {
    std::fprintf(stderr, "component %s is a %s but does not say so in its FoundAs\n", component,
                 wanted);
    std::abort();
}
#endif

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first (their life tokens die with them), then the transform
    // leaves its parent.
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    OnHierarchyActiveMaybeChanged(was);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActiveInHierarchy) {
    if (prototype_) return;
    bool now = activeInHierarchy();
    if (now == wasActiveInHierarchy) return;
    // The registries first, pending objects too: searches made from the moments
    // below (and from a build in progress) see the hierarchy as it now is.
    world_->RefreshTree(*this, now);
    if (pendingActivation_) return;
    if (now) {
        world_->ActivateTree(*this);
    } else {
        world_->DeactivateTree(*this);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    world_->AttachComponent(*this, c);
}

}  // namespace rt
