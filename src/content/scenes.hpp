#pragma once

namespace rt {
class World;
}

namespace tilerise {

// Build indices of the game's scenes.
inline constexpr int kConsentScene = 0;
inline constexpr int kGameScene = 1;

// Registers every template the game instantiates by name, so that the
// configuration files can refer to them. Front-ends call it once, before loading
// the configuration.
void RegisterTemplates();

// Registers every scene the game has with the world, by build index.
void RegisterScenes(rt::World& world);

}  // namespace tilerise
