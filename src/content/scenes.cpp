#include "content/scenes.hpp"

#include "platform/core/world.hpp"

namespace tilerise {

void RegisterTemplates() {
    // The board's templates arrive with the play loop.
}

void RegisterScenes(rt::World& world) {
    // The game scene: its managers arrive with the play loop; for now it holds
    // the camera rig only.
    world.RegisterScene(kGameScene, [](rt::World& w) { w.CreateGameObject("Main Camera"); });
}

}  // namespace tilerise
