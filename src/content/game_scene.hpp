#pragma once

namespace rt {
class World;
}

namespace tilerise {

// Tilt of the board camera about x, in degrees: it looks a little up the board
// from below its bottom edge, so each block shows its front face under its top
// and the buildings rise up the screen.
inline constexpr float kCameraTilt = -12.0f;
inline constexpr float kCameraDistance = 20.0f;

// The game scene: the camera, then the managers in the order their listeners
// must subscribe.
void BuildGameScene(rt::World& world);

}  // namespace tilerise
