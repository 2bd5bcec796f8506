#include "content/scenes.hpp"

#include "content/game_scene.hpp"
#include "content/templates.hpp"
#include "platform/core/world.hpp"

namespace tilerise {

void RegisterTemplates() {
    RegisterBoardTemplates();
}

void RegisterScenes(rt::World& world) {
    world.RegisterScene(kGameScene, BuildGameScene);
}

}  // namespace tilerise
