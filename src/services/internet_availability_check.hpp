#pragma once

#include "platform/core/component.hpp"
#include "platform/sequence/sequence.hpp"

namespace rt {
class GameObject;
class UiText;
}  // namespace rt

namespace tilerise {

// The connectivity gate: while the network is unreachable it covers the game
// with its overlay and stops the game clock, until the player asks it to look
// again and the network is back. Its waits run on real time, so it keeps
// watching under a stopped clock. A build that plays offline switches it off
// before it wakes: it then never looks and never closes.
class InternetAvailabilityCheck : public rt::Component {
  public:
    static constexpr float kWatchInterval = 5.0f;   // seconds of real time
    static constexpr float kSearchTime = 2.0f;      // seconds of real time
    static constexpr float kShakeTime = 0.4f;       // seconds of real time
    static constexpr float kShakeDistance = 30.0f;  // canvas units

    // The no-connection message as the overlay first shows it, and after a
    // search that found nothing, so the press visibly did something.
    // (Keys of the string tables.)
    static constexpr const char* kNoConnectionText = "gate.no_connection";
    static constexpr const char* kStillOfflineText = "gate.still_offline";

    rt::GameObject* _canvas = nullptr;
    rt::GameObject* _noInternetConnectionPanel = nullptr;
    rt::GameObject* _searchInternetConnectionPanel = nullptr;
    rt::UiText* _noInternetConnectionText = nullptr;  // the message on the no-connection panel
    bool allowPlayingWithoutInternet = false;

    // Whether the overlay covers the game now.
    bool OverlayShown() const;

    // The check button's handler.
    void OnClickCheckButton();
    void CheckInternetReachability();
    void SearchingInternetReachability();
    void StopGame();
    void StartGame();

    bool IsWatching() const;
    bool IsSearching() const;

  protected:
    void Awake() override;

  private:
    static bool Reachable();
    rt::Sequence Watching();
    rt::Sequence Searching();
    void ShowNoConnectionMessage(const char* text);

    rt::SequenceId watching_ = 0;
    rt::SequenceId searching_ = 0;
};

}  // namespace tilerise
