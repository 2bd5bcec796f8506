#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component_kind.hpp"
#include "platform/core/object.hpp"
#include "platform/core/transform.hpp"

namespace rt {

class Component;
class World;

namespace detail {
// c as a T, or null: a kind bit test for the runtime's own classes, a cast for
// the game's.
// (C is a parameter so that Component need not be complete here.)
template <class T, class C>
T* ComponentAs(C* c) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (ComponentKindOf<Plain>::value != 0) {
        return c->IsKind(ComponentKindOf<Plain>::value) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

// A named scene object with a transform and the components it owns. Created and
// destroyed only through its World.
class GameObject final : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // A template prototype: never lives, never updates, invisible to searches.
    bool IsPrototype() const { return prototype_; }
    bool IsPersistent() const { return persistent_; }
    bool IsDestroyQueued() const { return destroyQueued_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from rt::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = detail::ComponentAs<T>(c.get())) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
        }
        return out;
    }

    // Depth first from this object; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
            if (T* found = t->gameObject().GetComponent<T>()) return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class Transform;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_) {
            if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
        }
        for (Transform* child : transform_.children()) {
            child->gameObject().CollectInChildren<T>(out, includeInactive);
        }
    }

    void Attach(std::unique_ptr<Component> component);
    // Called after the parent changed: runs enable/disable moments if the
    // hierarchy activity flipped.
    void OnHierarchyActiveMaybeChanged(bool wasActiveInHierarchy);

    World* world_;
    uint64_t seq_ = 0;          // creation number in its world: the order of objects_
    size_t index_ = 0;          // its slot in the world's objects_
    uint32_t attachCount_ = 0;  // components ever added, for their order
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool prototype_ = false;
    bool persistent_ = false;
    bool destroyQueued_ = false;
    bool pendingActivation_ = false;  // created inside a build batch, lifecycle not yet run
};

}  // namespace rt
