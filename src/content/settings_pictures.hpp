#pragma once

namespace tilerise {

// The settings' two pictures in the runtime's picture table: the gear on the
// gameplay screen, and the small board the rules show.
inline constexpr const char* kGearPicture = "gear";
inline constexpr const char* kHowToPlayPicture = "howto";

void RegisterSettingsPictures();

}  // namespace tilerise
