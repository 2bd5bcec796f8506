#pragma once

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace rt {
class EventSystem;
}

namespace tilerise {

// Switches all interface input off and on: briefly against double taps, or until
// told. Sits beside the interface event system; the first one in the scene holds
// the role and any later one removes its own object.
class QZ_GUIEventSystemLock : public rt::Component {
  public:
    // The one lock, or null.
    static QZ_GUIEventSystemLock* instance() { return _instance.Get(); }

    float lockTimer = 0.2f;  // seconds of game time
    bool locked = false;
    rt::EventSystem* es = nullptr;

    // Locks for lockTimer seconds of game time; does nothing while locked, so a
    // lock is neither extended nor shortened by another request.
    void LockForTime();
    // Locks until Unlock.
    void Lock();
    void Unlock();

  protected:
    void Awake() override;

  private:
    static inline rt::Ref<QZ_GUIEventSystemLock> _instance;
};

}  // namespace tilerise
