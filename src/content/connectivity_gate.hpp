#pragma once

namespace rt {
class World;
}

namespace tilerise {

// Object names the driver and tests look up.
inline constexpr const char* kInternetCheckObject = "InternetAvailabilityCheck";
inline constexpr const char* kInternetCheckButton = "CheckButton";
inline constexpr const char* kInternetPanelObject = "InternetAvailabilityPanel";

// The connectivity gate with its overlay (the no-connection message with its
// check button, and the searching message) and the no-internet panel with its
// periodic query. Both overlays draw above every screen.
void AddConnectivityGate(rt::World& world);

}  // namespace tilerise
