#include "services/internet_availability_panel.hpp"

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "interface/gui_event_system_lock.hpp"
#include "platform/core/game_object.hpp"
#include "platform/services/services.hpp"
#include "platform/tween/tweens.hpp"

namespace tilerise {

bool InternetAvailabilityPanel::NoInternetPanelIsVisible() const {
    return Panel != nullptr && Panel->activeSelf();
}

void InternetAvailabilityPanel::Start() {
    HasInternetConnection = true;
    if (Panel != nullptr) Panel->SetActive(false);
    if (allowPlayingWithoutInternet) {
        keepChecking = false;
        return;
    }
    // Real time, not game time: the gate stops the clock while the network is gone,
    // and a query that stopped with it would never lift the lock this panel puts on
    // every control, the gate's check button included.
    rt::Tweens::RepeatingCall(
        kFirstQueryDelay, kQueryInterval, [this] { CheckForConnection(); }, true)
        .SetOwner(*this);
}

void InternetAvailabilityPanel::CheckForConnection() {
    StartCoroutine(CheckForConnectionSequence());
}

rt::Sequence InternetAvailabilityPanel::CheckForConnectionSequence() {
    CheckInternetConnectivity_Android();
    co_await rt::NextFrame();
}

void InternetAvailabilityPanel::CheckInternetConnectivity_Android() {
    HasInternetConnection =
        rt::Services::ConnectivityQuery().IsActiveNetworkConnectedOrConnecting();
}

void InternetAvailabilityPanel::CheckInternetConnectivity_IOS() {
    HasInternetConnection =
        rt::Services::Reachability().Status() != rt::NetworkReachability::NotReachable;
}

void InternetAvailabilityPanel::Update() {
    if (!keepChecking || Panel == nullptr) return;
    QZ_GUIEventSystemLock* lock = QZ_GUIEventSystemLock::instance();
    // Only a change shows or hides the panel, so each lock event goes out once.
    if (!HasInternetConnection && !Panel->activeSelf()) {
        Panel->SetActive(true);
        if (lock != nullptr) lock->Lock();
        Messenger::Broadcast(Message::LockInput, true);
    } else if (HasInternetConnection && Panel->activeSelf()) {
        Panel->SetActive(false);
        if (lock != nullptr) lock->Unlock();
        Messenger::Broadcast(Message::LockInput, false);
    }
}

}  // namespace tilerise
