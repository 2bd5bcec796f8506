#pragma once

namespace tilerise {

inline constexpr const char* kGameplayScreenTemplate = "GameplayScreen";
inline constexpr const char* kLoseScreenTemplate = "GameoverLoseScreen";
inline constexpr const char* kRewardScreenTemplate = "HighestNumberRVScreen";
inline constexpr const char* kTutorialScreenTemplate = "TutorialScreen";
inline constexpr const char* kMessageBoxTemplate = "MessageBoxScreen";
inline constexpr const char* kTutorialHandTemplate = "TutorialHand";
inline constexpr const char* kTutorialBackgroundTemplate = "TutorialBackground";

// Registers every screen template and the tutorial's hand and dimming background.
void RegisterScreenTemplates();

}  // namespace tilerise
