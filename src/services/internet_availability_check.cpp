#include "services/internet_availability_check.hpp"

#include "foundation/helpers/reduced_motion.hpp"
#include "foundation/texts/texts.hpp"
#include "platform/core/game_object.hpp"
#include "platform/services/services.hpp"
#include "platform/time/time.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {
namespace {

void SetActive(rt::GameObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

}  // namespace

bool InternetAvailabilityCheck::Reachable() {
    return rt::Services::Reachability().Status() != rt::NetworkReachability::NotReachable;
}

bool InternetAvailabilityCheck::OverlayShown() const {
    return _canvas != nullptr && _canvas->activeSelf();
}

void InternetAvailabilityCheck::Awake() {
    if (allowPlayingWithoutInternet) return;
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
        ShowNoConnectionMessage(kNoConnectionText);
    } else {
        SetActive(_noInternetConnectionPanel, true);
        SetActive(_searchInternetConnectionPanel, false);
        ShowNoConnectionMessage(kStillOfflineText);
        // The card shakes, as a refused tap does: the press was heard, the
        // answer is no.
        // In reduced motion the new message is the answer, without the shake.
        if (auto* rect = _noInternetConnectionPanel != nullptr && !ReducedMotion()
                             ? _noInternetConnectionPanel->GetComponent<rt::RectTransform>()
                             : nullptr) {
            rt::Tweens::PunchAnchored(*rect, {kShakeDistance, 0.0f}, kShakeTime)
                .SetUpdate(true)
                .SetOwner(*this);
        }
    }
}

void InternetAvailabilityCheck::ShowNoConnectionMessage(const char* text) {
    SetKeyedText(_noInternetConnectionText, text);
}

}  // namespace tilerise
