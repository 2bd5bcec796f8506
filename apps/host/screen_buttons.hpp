#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rt {
class Button;
class World;
}  // namespace rt

namespace tilerise {
class GUIScreen;
}

namespace tilerise::host {

// Screens are named as the screen manager names their types ("Gameplay",
// "GameoverLose"), and two windows that are no screens of it by these names.
inline constexpr std::string_view kConsentWindow = "Consent";
inline constexpr std::string_view kNoInternetOverlay = "InternetAvailabilityCheck";

// The open screens' type names, in the order they opened; none without a
// screen manager.
std::vector<std::string> OpenScreenNames(rt::World& world);
// The open screen of that type name, or null.
GUIScreen* FindOpenScreen(rt::World& world, const std::string& kind);
bool ConsentWindowOpen(rt::World& world);

// The button a press names: on a screen, one of its components' button fields
// by field name (SkipButton, WatchRVButton, AddEnergyButton, ReshuffleButton,
// OkButton), else a button object of that name inside it; in the consent window
// and on the no-internet overlay, a button object of that name while it shows.
// Null with the reason in *why when there is none.
rt::Button* FindPressTarget(rt::World& world, const std::string& screen, const std::string& button,
                            std::string* why);

// The screen name a button belongs to, "" for none of them.
std::string ScreenOf(rt::World& world, const rt::Button& button);

// [{"name","screen","x","y","w","h"}] for every active, interactable button,
// its rectangle in picture pixels with the origin at the top-left.
nlohmann::ordered_json ButtonsOnPicture(rt::World& world, int pictureHeight);

}  // namespace tilerise::host
