#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/object.hpp"

namespace rt {

class GameObject;
class Transform;
class World;

// An object template: a named builder that makes a fresh hierarchy with its
// fields set. Its fields can be read without making a live copy, through a
// prototype built once per world that never wakes up.
class Prefab {
  public:
    using Builder = std::function<GameObject*(World&, Transform* parent)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder);

    const std::string& name() const;
    bool valid() const { return impl_ != nullptr; }
    explicit operator bool() const { return valid(); }

    GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
    GameObject* Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr) const;
    // Instantiate in the current world.
    GameObject* Instantiate(Transform* parent = nullptr) const;

    // The never-alive prototype in the current world.
    GameObject* Prototype() const;
    template <class T>
    T* GetComponent() const;

    friend bool operator==(const Prefab& a, const Prefab& b) { return a.impl_ == b.impl_; }

  private:
    struct Impl {
        std::string name;
        Builder builder;
        uint64_t protoWorld = 0;
        Ref<GameObject> proto;
    };
    std::shared_ptr<Impl> impl_;
};

// Templates by name, so that authored data (configuration files) can refer to
// them. The content folder registers every template the game uses.
class PrefabRegistry {
  public:
    static void Register(const Prefab& prefab);
    static const Prefab* Find(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace rt

#include "platform/core/game_object.hpp"

namespace rt {
template <class T>
T* Prefab::GetComponent() const {
    GameObject* proto = Prototype();
    return proto != nullptr ? proto->GetComponent<T>() : nullptr;
}
}  // namespace rt
