#pragma once

namespace rt {
class World;
}

namespace tilerise {

// The game scene's service objects: the analytics facade and its two inert
// companions, the social SDK start-up, and the advertising and storage-kit
// start-ups when the consent scene has not already created them (a launch
// straight into the game scene). The analytics facade must hear
// "OnNewBiggestNumber" before the tap handler, so this runs before TapManager
// is created.
void AddSdkServices(rt::World& world);

// The advertising and storage-kit start-ups, which live across scene loads;
// nothing when they are alive already.
void AddPersistentSdkServices(rt::World& world);

}  // namespace tilerise
