#pragma once

#include "platform/core/component.hpp"
#include "platform/sequence/sequence.hpp"

namespace rt {
class GameObject;
}

namespace tilerise {

// The connectivity gate: while the network is unreachable it covers the game
// with its overlay and stops the game clock, until the player asks it to look
// again and the network is back. Its waits run on real time, so it keeps
// watching under a stopped clock.
class InternetAvailabilityCheck : public rt::Component {
  public:
    static constexpr float kWatchInterval = 5.0f;  // seconds of real time
    static constexpr float kSearchTime = 2.0f;     // seconds of real time

    rt::GameObject* _canvas = nullptr;
    rt::GameObject* _noInternetConnectionPanel = nullptr;
    rt::GameObject* _searchInternetConnectionPanel = nullptr;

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

    rt::SequenceId watching_ = 0;
    rt::SequenceId searching_ = 0;
};

}  // namespace tilerise
