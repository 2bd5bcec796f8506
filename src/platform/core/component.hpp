#pragma once

#include <string>

#include "platform/core/object.hpp"
#include "platform/sequence/sequence.hpp"

namespace rt {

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
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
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
