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

bool InternetAvailabilityPanel::GateCovers() const {
    return GateOverlay != nullptr && GateOverlay->activeSelf();
}

void InternetAvailabilityPanel::SyncControls() {
    const bool covered = GateCovers();
    if (PanelMessage != nullptr && PanelMessage->activeSelf() == covered)
        PanelMessage->SetActive(!covered);
    const bool lockControls = Panel->activeSelf() && !covered;
    if (lockControls == controlsLocked_) return;
    controlsLocked_ = lockControls;
    QZ_GUIEventSystemLock* lock = QZ_GUIEventSystemLock::instance();
    if (lock == nullptr) return;
    if (lockControls) {
        lock->Lock();
    } else {
        lock->Unlock();
    }
}

void InternetAvailabilityPanel::Update() {
    if (!keepChecking || Panel == nullptr) return;
    // Only a change shows or hides the panel, so each lock event goes out once.
    if (!HasInternetConnection && !Panel->activeSelf()) {
        Panel->SetActive(true);
        SyncControls();
        Messenger::Broadcast(Message::LockInput, true);
    } else if (HasInternetConnection && Panel->activeSelf()) {
        Panel->SetActive(false);
        SyncControls();
        Messenger::Broadcast(Message::LockInput, false);
    } else {
        SyncControls();
    }
}

}  // namespace tilerise
