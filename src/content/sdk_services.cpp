/*
 * Puts the SDK service components into a world, each on its own game object, splitting those made
 * afresh on every call from those made only if the world has none.
 */
#include "content/sdk_services.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "services/ads_initializer.hpp"
#include "services/ads_manager.hpp"
#include "services/analytics_manager.hpp"
#include "services/qz_analytics_manager.hpp"
#include "services/social_sdk_initializer.hpp"
#include "services/storage_kit_initializer.hpp"

namespace tilerise {

void AddPersistentSdkServices(rt::World& world) {
    // Kept across loads: a second copy would start the SDK a second time.
    if (world.FindObjectOfType<AdsInitializer>(true) == nullptr)
        world.CreateGameObject("AdsInitializer")->AddComponent<AdsInitializer>();
    // Checked apart from the ads start-up, so if just one of the two exists, only the other is
    // created.
    if (world.FindObjectOfType<StorageKitInitializer>(true) == nullptr)
        world.CreateGameObject("StorageKitInitializer")->AddComponent<StorageKitInitializer>();
}

// Call once per scene load: the four objects made directly here have no lookup first, so a second
// call on the same world would duplicate them.
void AddSdkServices(rt::World& world) {
    world.CreateGameObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
    world.CreateGameObject("QZAnalyticsManager")->AddComponent<QZAnalyticsManager>();
    world.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
    world.CreateGameObject("SocialSdkInitializer")->AddComponent<SocialSdkInitializer>();
    AddPersistentSdkServices(world);
}

}  // namespace tilerise
