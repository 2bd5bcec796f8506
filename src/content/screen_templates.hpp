#pragma once

namespace tilerise {

inline constexpr const char* kGameplayScreenTemplate = "GameplayScreen";
inline constexpr const char* kLoseScreenTemplate = "GameoverLoseScreen";
inline constexpr const char* kRewardScreenTemplate = "HighestNumberRVScreen";
inline constexpr const char* kTutorialScreenTemplate = "TutorialScreen";
inline constexpr const char* kMessageBoxTemplate = "MessageBoxScreen";
inline constexpr const char* kSettingsScreenTemplate = "SettingsScreen";
inline constexpr const char* kStatisticsScreenTemplate = "StatisticsScreen";
inline constexpr const char* kDailyEndScreenTemplate = "DailyEndScreen";
// The gameplay screen's gear, which opens the settings.
inline constexpr const char* kSettingsButtonName = "SettingsButton";
inline constexpr const char* kReplayBarTemplate = "ReplayPlaybackScreen";
inline constexpr const char* kTutorialHandTemplate = "TutorialHand";
inline constexpr const char* kTutorialBackgroundTemplate = "TutorialBackground";

// The gameplay screen's bands, in canvas units from the safe area's edges: the
// score, the day's best and the taps counter (with the record header under
// them) at the top; the buttons at the bottom.
// The board of play is fitted between them.
inline constexpr float kGameplayHudHeight = 300.0f;
inline constexpr float kGameplayButtonsHeight = 260.0f;
// On a landscape window the buttons stand beside the board where a button (300
// wide) and its room (40 to the board, 60 to the edge) fit at both sides; the
// board then keeps this band under it.
inline constexpr float kGameplayBesideWidth = 400.0f;
inline constexpr float kGameplayBesideFloor = 60.0f;

// Registers every screen template and the tutorial's hand and dimming background.
void RegisterScreenTemplates();

}  // namespace tilerise
