#pragma once

namespace rt {
class World;
}

namespace tilerise {

// Tilt of the board camera about x, in degrees: enough that tiles read as blocks.
inline constexpr float kCameraTilt = 12.0f;
inline constexpr float kCameraDistance = 20.0f;

// The game scene: the camera, then the managers in the order their listeners
// must subscribe.
void BuildGameScene(rt::World& world);

}  // namespace tilerise
