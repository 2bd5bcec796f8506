/*
 * Fills two registries at startup: templates, which belong to no particular world, and the scene
 * builders, kept by the world passed in.
 */
#include "content/scenes.hpp"

#include "content/building_pictures.hpp"
#include "content/consent_scene.hpp"
#include "content/game_scene.hpp"
#include "content/screen_templates.hpp"
#include "content/sound_designs.hpp"
#include "content/templates.hpp"
#include "platform/core/world.hpp"

namespace tilerise {

void RegisterTemplates() {
    RegisterGameMark();
    RegisterSoundDesigns();
    RegisterBoardTemplates();
    RegisterScreenTemplates();
}

void RegisterScenes(rt::World& world) {
    // The builders are passed as functions, not called here, under the indices from the header.
    world.RegisterScene(kConsentScene, BuildConsentScene);
    world.RegisterScene(kGameScene, BuildGameScene);
}

}  // namespace tilerise
