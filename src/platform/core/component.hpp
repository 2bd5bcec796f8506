#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component_kind.hpp"
#include "platform/core/object.hpp"
#include "platform/core/type_key.hpp"
#include "platform/sequence/sequence.hpp"

namespace rt {

class ComponentRegistry;
class GameObject;
class Transform;
class World;

// A behaviour attached to a scene object. The lifecycle moments are virtual and
// called by the world:
//   Awake        once, when the object is first active (after the builder set fields)
//   OnEnable     each time the component becomes active and enabled
//   Start        once, at the update phase of the first frame after it became live
//   Update       every frame while live
//   OnDisable    each time it stops being active and enabled
//   OnDestroy    once, at the end of the frame it was destroyed in
//   OnApplicationPause / OnApplicationQuit   application moments
class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    World& world() const;

    // The component's own switch; an object's active flag is separate.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    uint32_t kinds() const { return kinds_; }
    // This component as the class behind key (see type_key.hpp), or null.
    void* CastTo(TypeKey key) { return castTo_ != nullptr ? castTo_(this, key) : nullptr; }
    bool IsKind(uint32_t kind) const { return (kinds_ & kind) != 0; }
    // Unique in its world for the component's life (its object's creation number
    // and its place on the object): tells a new component from a freed one that
    // left it the same address.
    uint64_t creationOrder() const { return order_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Timed sequences belong to the component that started them: they end when its
    // object becomes inactive or the component is destroyed.
    SequenceId StartCoroutine(Sequence sequence);
    void StopCoroutine(SequenceId id);
    void StopAllCoroutines();
    bool IsCoroutineRunning(SequenceId id) const;

  protected:
    void AddKinds(uint32_t kinds) { kinds_ |= kinds; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Per-frame work. Only components whose class overrides this are visited each
    // frame: this base version, reached only by a class without its own, marks
    // the component as having no per-frame work, and the world drops it from the
    // update registry for good (one empty call in its life, instead of one every
    // frame). An override therefore never calls Component::Update.
    virtual void Update();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class ComponentRegistry;
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    // Set by AddComponent from the class the component is made as.
    void* (*castTo_)(Component*, TypeKey) = nullptr;
    // Where the registries keep this component: its object's creation number in
    // the high half and its place among the object's components in the low half,
    // so that sorting by it gives the order a scan of every object would.
    uint64_t order_ = 0;
    // Per registry channel (0 the updates, 1 the registry of its kind): the index
    // of its entry (-1 none, -2 - i the i-th waiting entry) and whether it is in.
    int32_t place_[2] = {-1, -1};
    bool listed_[2] = {false, false};
    uint32_t kinds_ = 0;
    uint8_t role_ = 0;             // which kind registry it belongs to (0 none)
    bool noPerFrameWork_ = false;  // its class does not override Update
    bool enabled_ = true;
    bool awake_ = false;    // Awake has run
    bool live_ = false;     // OnEnable ran and OnDisable has not since
    bool started_ = false;  // Start has run
    bool startQueued_ = false;
    bool destroyQueued_ = false;
};

}  // namespace rt

#include "platform/core/game_object.hpp"

namespace rt {

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace rt
