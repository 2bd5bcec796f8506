#pragma once

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace tilerise {

// The first component of the current world that is a T (a component class, or
// an interface a component implements), found by searching the scene and then
// remembered per world while it stays alive and active, so callers that ask on
// every tap or frame do not search the scene each time. Null when there is
// none: unlike a manager's instance(), it never creates one.
template <class T>
T* FindInScene() {
    static rt::Ref<rt::Component> component;
    static T* found = nullptr;
    static std::uint64_t foundIn = 0;
    rt::World& world = rt::World::Current();
    const rt::Component* current = component.Get();
    if (foundIn != world.Id() || current == nullptr || !current->gameObject().activeInHierarchy()) {
        rt::Component* c = world.FindComponentOfType<T>();
        found = c != nullptr ? rt::detail::ComponentAs<T>(c) : nullptr;
        component = c;
        foundIn = world.Id();
    }
    return component ? found : nullptr;
}

}  // namespace tilerise
