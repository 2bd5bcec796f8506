#pragma once

#include <functional>

namespace rt {
class World;
}

namespace tilerise {

// Where the consent window's "Privacy" link sits on the default 1080 x 1920
// screen, in screen pixels from the bottom-left. The consent scene's camera maps
// world x, y to the same pixels, so the driver's `click 540 945` lands on it.
inline constexpr float kConsentPrivacyLinkX = 540.0f;
inline constexpr float kConsentPrivacyLinkY = 945.0f;

// The consent scene (build index 0): a camera, the interface event system and
// the consent window, plus the SDK start-ups that live on into the game scene.
void BuildConsentScene(rt::World& world);

// Over the settings, above every screen but the no-internet gate.
inline constexpr int kConsentOverlaySortingOrder = 95;

// The consent window again, over the game scene: it asks whatever was answered
// before, keeps the new answer, then goes and calls `answered`; the game scene
// stays as it is. Nothing while one is already asking.
void OpenConsentOverlay(rt::World& world, std::function<void()> answered);

}  // namespace tilerise
