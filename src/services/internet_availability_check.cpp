#include "services/internet_availability_check.hpp"

#include "platform/core/game_object.hpp"
#include "platform/services/services.hpp"
#include "platform/time/time.hpp"

namespace tilerise {
namespace {

void SetActive(rt::GameObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

}  // namespace

bool InternetAvailabilityCheck::Reachable() {
    return rt::Services::Reachability().Status() != rt::NetworkReachability::NotReachable;
}

void InternetAvailabilityCheck::Awake() {
    if (Reachable()) {
        CheckInternetReachability();
    } else {
        SetActive(_canvas, true);
        StopGame();
    }
}

void InternetAvailabilityCheck::OnClickCheckButton() {
    SearchingInternetReachability();
}

void InternetAvailabilityCheck::CheckInternetReachability() {
    // One watcher at a time, however the gate got opened.
    if (IsWatching()) StopCoroutine(watching_);
    watching_ = StartCoroutine(Watching());
}

void InternetAvailabilityCheck::SearchingInternetReachability() {
    // A press during a search would only start a second, identical search.
    if (IsSearching()) return;
    searching_ = StartCoroutine(Searching());
}

bool InternetAvailabilityCheck::IsWatching() const {
    return watching_ != 0 && IsCoroutineRunning(watching_);
}

bool InternetAvailabilityCheck::IsSearching() const {
    return searching_ != 0 && IsCoroutineRunning(searching_);
}

void InternetAvailabilityCheck::StopGame() {
    rt::Time::SetTimeScale(0.0f);
}

void InternetAvailabilityCheck::StartGame() {
    rt::Time::SetTimeScale(1.0f);
}

rt::Sequence InternetAvailabilityCheck::Watching() {
    while (true) {
        if (!Reachable()) {
            SetActive(_canvas, true);
            StopGame();
            co_return;
        }
        co_await rt::WaitRealtime(kWatchInterval);
    }
}

rt::Sequence InternetAvailabilityCheck::Searching() {
    SetActive(_searchInternetConnectionPanel, true);
    SetActive(_noInternetConnectionPanel, false);
    co_await rt::WaitRealtime(kSearchTime);
    if (Reachable()) {
        SetActive(_canvas, false);
        SetActive(_searchInternetConnectionPanel, false);
        // Ready for the next time the overlay comes up.
        SetActive(_noInternetConnectionPanel, true);
        StartGame();
        CheckInternetReachability();
    } else {
        SetActive(_noInternetConnectionPanel, true);
        SetActive(_searchInternetConnectionPanel, false);
    }
}

}  // namespace tilerise
