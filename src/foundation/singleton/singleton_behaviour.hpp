#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace tilerise {

// Every manager names itself, so that the emergency object reads
// "TapManager_EMERGENCY_SINGLETON" rather than a compiler's mangled name.
template <class T>
concept NamedManager = requires {
    { T::kClassName } -> std::convertible_to<std::string_view>;
};

// Base of the game's single-instance managers: `T::instance()` from anywhere.
//
// The lookup takes the first active T in the loaded scenes; when there is none it
// creates an object "<ClassName>_EMERGENCY_SINGLETON" carrying a fresh T (whose
// Awake runs), so a lookup never fails. The base does nothing about a second T:
// a manager that must be unique checks for itself.
//
// The cached instance is a Ref plus the id of the world it lives in, so it never
// dangles: not after its component is destroyed, nor when a test moves on to a
// new world.
template <class T>
class SingletonBehaviour : public rt::Component {
  public:
    static T* instance() {
        static_assert(NamedManager<T>,
                      "a manager declares static constexpr std::string_view kClassName");
        rt::World& world = rt::World::Current();
        if (_instanceWorld != world.Id() || !_instance) {
            _instance = world.FindObjectOfType<T>();
            _instanceWorld = world.Id();
        }
        if (!_instance) {
            rt::GameObject* go =
                world.CreateGameObject(std::string(T::kClassName) + "_EMERGENCY_SINGLETON");
            T* created = go->template AddComponent<T>();
            // Awake may already have looked itself up; either way this is the one.
            _instance = created;
        }
        return _instance.Get();
    }

  private:
    static inline rt::Ref<T> _instance;
    static inline std::uint64_t _instanceWorld = 0;
};

}  // namespace tilerise
