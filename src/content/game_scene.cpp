#include "content/game_scene.hpp"

#include <glm/gtc/quaternion.hpp>

#include "board/grid_manager.hpp"
#include "board/object_pooler.hpp"
#include "content/templates.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_input.hpp"
#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "rules/merge_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise {

void BuildGameScene(rt::World& world) {
    // The camera looks along +z at the board from a little above, so the sides
    // of the raised tiles show; it comes first so that pointer input finds it.
    rt::GameObject* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<rt::Camera>();
    camera->orthographicSize = 5.6f;
    camera->backgroundColor = {0.09f, 0.14f, 0.27f, 1.0f};
    glm::quat tilt = rt::Transform::EulerToQuat({kCameraTilt, 0.0f, 0.0f});
    cameraObject->transform().SetRotation(tilt);
    cameraObject->transform().SetPosition(-(tilt * glm::vec3(0, 0, 1)) * kCameraDistance);

    world.CreateGameObject("GameManager")->AddComponent<GameManager>();
    world.CreateGameObject("PlayerInput")->AddComponent<PlayerInput>();

    rt::GameObject* gridObject = world.CreateGameObject("GridManager");
    auto* grid = gridObject->AddComponent<GridManager>();
    grid->GridContainer =
        &world.CreateGameObject("GridContainer", &gridObject->transform())->transform();

    // One tile for every cell of the shipped 5 x 6 board; the pool grows past it
    // when a cascade keeps more tiles in flight.
    auto* pooler = world.CreateGameObject("ObjectPooler")->AddComponent<ObjectPooler>();
    pooler->AmountToPool = 30;

    auto* spawner = world.CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
    if (const rt::Prefab* mask = rt::PrefabRegistry::Find(kSpriteMaskTemplate)) {
        spawner->spriteMask = *mask;
    }
    world.CreateGameObject("MergeManager")->AddComponent<MergeManager>();
    world.CreateGameObject("TapManager")->AddComponent<TapManager>();
}

}  // namespace tilerise
