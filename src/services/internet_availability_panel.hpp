#pragma once

#include <string_view>

#include "foundation/singleton/singleton_behaviour.hpp"
#include "platform/sequence/sequence.hpp"

namespace rt {
class GameObject;
}

namespace tilerise {

// Asks the system once a second (real time) whether a network connection is up;
// while none is, shows the no-internet panel and locks all input. It does not
// stop the clock. While the connectivity gate's overlay covers the game the
// panel steps aside: its message hides, so the player reads one message, and
// it lets go of the interface controls, so the gate's check button answers
// (the board stays locked, and the overlay covers every other control).
class InternetAvailabilityPanel : public SingletonBehaviour<InternetAvailabilityPanel> {
  public:
    static constexpr std::string_view kClassName = "InternetAvailabilityPanel";
    static constexpr float kFirstQueryDelay = 0.1f;
    static constexpr float kQueryInterval = 1.0f;

    rt::GameObject* Panel = nullptr;
    rt::GameObject* PanelMessage = nullptr;  // the panel's message, inside Panel
    rt::GameObject* GateOverlay = nullptr;   // the gate's overlay, when there is a gate
    bool HasInternetConnection = true;
    bool keepChecking = true;
    bool allowPlayingWithoutInternet = false;

    bool NoInternetPanelIsVisible() const;

    // One query, as a short sequence.
    void CheckForConnection();
    // The system's connectivity service: the active network, connected or connecting.
    void CheckInternetConnectivity_Android();
    // The reachability status instead; the periodic query does not use it.
    void CheckInternetConnectivity_IOS();

  protected:
    void Start() override;
    void Update() override;

  private:
    rt::Sequence CheckForConnectionSequence();
    bool GateCovers() const;
    // Locks the interface controls exactly while the panel shows uncovered.
    void SyncControls();

    bool controlsLocked_ = false;
};

}  // namespace tilerise
