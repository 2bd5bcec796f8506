#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#if defined(__cpp_rtti) && !defined(NDEBUG)
#include <typeinfo>
#endif

#include "platform/core/component_kind.hpp"
#include "platform/core/object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/type_key.hpp"

namespace rt {

class Component;
class World;

namespace detail {

#if defined(__cpp_rtti) && !defined(NDEBUG)
[[noreturn]] void UndeclaredBase(const char* component, const char* wanted);
#endif

template <class T, class... Bases>
void* CastToOneOf(T* t, TypeKey key, FoundAs<Bases...> /*declared*/) {
    void* out = nullptr;
    auto match = [&out, key](auto* base) {
        if (out == nullptr && key == KeyOf<std::remove_pointer_t<decltype(base)>>()) out = base;
    };
    (match(static_cast<Bases*>(t)), ...);
    return out;
}

// What a component made as a T answers when asked for the class behind key:
// itself, or one of the classes T declares it can be found as.
template <class T, class C>
void* CastFrom(C* c, TypeKey key) {
    T* t = static_cast<T*>(c);
    if (key == KeyOf<T>()) return t;
    if constexpr (requires { typename T::FoundAs; }) {
        return CastToOneOf(t, key, typename T::FoundAs{});
    } else {
        return nullptr;
    }
}

// c as a T, or null: a kind bit test for the runtime's own classes, the class
// key the component was made with (or one it declares) for the game's.
// (C is a parameter so that Component need not be complete here.)
template <class T, class C>
T* ComponentAs(C* c) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<Plain, std::remove_cv_t<C>>) {
        return c;
    } else if constexpr (ComponentKindOf<Plain>::value != 0) {
        return c->IsKind(ComponentKindOf<Plain>::value) ? static_cast<T*>(c) : nullptr;
    } else {
        T* found = static_cast<T*>(c->CastTo(KeyOf<Plain>()));
#if defined(__cpp_rtti) && !defined(NDEBUG)
        // A class found by casting but not by its key has a base it does not
        // declare in FoundAs: the browser build, which has no casts, would miss it.
        if (found != dynamic_cast<T*>(c)) UndeclaredBase(typeid(*c).name(), typeid(T).name());
#endif
        return found;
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
        raw->castTo_ = &detail::CastFrom<T, Component>;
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
