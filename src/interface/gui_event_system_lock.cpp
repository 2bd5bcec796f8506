#include "interface/gui_event_system_lock.hpp"

#include "platform/core/world.hpp"
#include "platform/time/time.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/event_system.hpp"

namespace tilerise {

void QZ_GUIEventSystemLock::Awake() {
    if (!_instance) {
        _instance = this;
    } else if (_instance.Get() != this) {
        world().Destroy(&gameObject());
    }
    es = GetComponent<rt::EventSystem>();
}

void QZ_GUIEventSystemLock::LockForTime() {
    if (locked) return;
    Lock();
    // On game time, except while a screen holds it (the settings, the
    // statistics): a press made there, or just before one opened, would leave
    // every button dead until the game ran again, which only those buttons can
    // make it do. So the same time in real time ends it too if the clock is
    // held by then.
    rt::Tweens::DelayedCall(
        lockTimer, [this] { Unlock(); }, /*realTime=*/rt::Time::Held())
        .SetOwner(*this);
    rt::Tweens::DelayedCall(
        lockTimer,
        [this] {
            if (locked && rt::Time::Held()) Unlock();
        },
        /*realTime=*/true)
        .SetOwner(*this);
}

void QZ_GUIEventSystemLock::Lock() {
    locked = true;
    if (es != nullptr) es->SetEnabled(false);
}

void QZ_GUIEventSystemLock::Unlock() {
    locked = false;
    if (es != nullptr) es->SetEnabled(true);
}

}  // namespace tilerise
