#include "content/game_scene.hpp"

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "board/grid_manager.hpp"
#include "board/object_pooler.hpp"
#include "content/connectivity_gate.hpp"
#include "content/scene_presenter.hpp"
#include "content/screen_templates.hpp"
#include "content/sdk_services.hpp"
#include "content/templates.hpp"
#include "content/ui_builder.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_input.hpp"
#include "gameflow/replay_recorder.hpp"
#include "gameflow/statistics_keeper.hpp"
#include "interface/blue_background.hpp"
#include "interface/board_focus.hpp"
#include "interface/building_projection.hpp"
#include "interface/camera_resolution.hpp"
#include "interface/gui_event_system_lock.hpp"
#include "interface/gui_manager.hpp"
#include "interface/key_controls.hpp"
#include "interface/language_follower.hpp"
#include "interface/message_box_manager.hpp"
#include "interface/replay_bar.hpp"
#include "interface/show_combo.hpp"
#include "interface/sound_director.hpp"
#include "interface/tutorial.hpp"
#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_clip.hpp"
#include "platform/render/text_label.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/merge_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise {

namespace {

// The interface's scene objects: the event system with its lock, the combo label
// pool, the building picture, the background, the tutorial and the message box.
void BuildSceneDisplay(rt::World& world) {
    rt::GameObject* events = world.CreateGameObject("EventSystem");
    events->AddComponent<rt::EventSystem>();
    events->AddComponent<QZ_GUIEventSystemLock>();

    auto* tutorial = world.CreateGameObject("Tutorial")->AddComponent<Tutorial>();
    if (const rt::Prefab* hand = rt::PrefabRegistry::Find(kTutorialHandTemplate))
        tutorial->handPrefab = *hand;
    if (const rt::Prefab* dim = rt::PrefabRegistry::Find(kTutorialBackgroundTemplate))
        tutorial->tutorialBckg = *dim;

    // Combo labels rise over the board on their own overlay, above the screens'.
    rt::GameObject* comboCanvas =
        ui::Panel(world, nullptr, "ComboCanvas", ui::kStretch, {0, 0}, {0, 0});
    comboCanvas->AddComponent<rt::Canvas>()->sortingOrder = 15;
    auto* combos = comboCanvas->AddComponent<ShowCombo>();
    for (int i = 0; i < 6; ++i) {
        // A dark outline (four offset copies drawn first) keeps the orange
        // label readable on every tile colour, orange tiles included.
        rt::GameObject* holder = ui::Panel(world, &comboCanvas->transform(), "Combo",
                                           ui::kBottomLeft, {0, 0}, {260, 100});
        for (glm::vec2 offset :
             {glm::vec2(-4, -4), glm::vec2(4, -4), glm::vec2(-4, 4), glm::vec2(4, 4)}) {
            ui::Label(world, &holder->transform(), "Outline", ui::kStretch, offset, {0, 0}, "x3",
                      72.0f, ui::kActionInk);
        }
        rt::UiText* label = ui::Label(world, &holder->transform(), "Text", ui::kStretch, {0, 0},
                                      {0, 0}, "x3", 72.0f, ui::kAction);
        holder->SetActive(false);
        combos->comboObjects.push_back(holder);
        combos->comboTexts.push_back(label);
    }

    // The building of the board's biggest number, in the top-left corner, large
    // enough to tell which it is: one picture per design, the number picks
    // which is on.
    rt::GameObject* projection = world.CreateGameObject("BuildingProjection");
    projection->transform().SetPosition({-1.9f, 4.3f, 0.0f});
    projection->transform().SetLocalScale(glm::vec3(1.6f));
    auto* buildings = projection->AddComponent<BuildingProjection>();
    // A faint plate behind picture and caption: the darker designs stand off the
    // navy backdrop, and the two read as one sign.
    rt::GameObject* plate = world.CreateGameObject("Plate", &projection->transform());
    plate->transform().SetLocalPosition({0.0f, -0.06f, 0.05f});
    plate->transform().SetLocalScale({0.72f, 0.84f, 1.0f});
    plate->AddComponent<rt::SpriteRenderer>()->material = {"card", {0.75f, 0.82f, 1.0f, 0.14f}};
    for (const std::string& design : BuildingDesignNames()) {
        const rt::Prefab* model = rt::PrefabRegistry::Find(BuildingTemplateName(design));
        if (model == nullptr) continue;
        rt::GameObject* picture = model->Instantiate(world, &projection->transform());
        // On until the projection's first frame: each picture starts with the
        // scene rather than the first time it is shown.
        picture->SetName("Building picture: " + design);
        buildings->buildingGO.push_back(picture);
    }
    // Named under the picture, so it does not read as a stray tile.
    rt::GameObject* caption = world.CreateGameObject("Caption", &projection->transform());
    caption->transform().SetLocalPosition({0.0f, -0.33f, 0.0f});
    buildings->caption = caption->AddComponent<rt::TextLabel>();
    buildings->caption->fontSize = 0.2f;
    buildings->caption->color = {0.75f, 0.82f, 1.0f, 1.0f};

    rt::GameObject* background = world.CreateGameObject("BlueBackground");
    // Far behind the board and large enough to fill the view at any aspect.
    background->transform().SetPosition({0.0f, 0.0f, 6.0f});
    background->transform().SetLocalScale({40.0f, 40.0f, 1.0f});
    auto* sprite = background->AddComponent<rt::SpriteRenderer>();
    // The picture brings its own gradient and skyline; white keeps their colours.
    sprite->material = {"background", {1.0f, 1.0f, 1.0f, 1.0f}};
    sprite->SetEnabled(false);
    background->AddComponent<BlueBackground>();

    world.CreateGameObject("MessageBoxManager")->AddComponent<MessageBoxManager>();
}

}  // namespace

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

    // The zoom follows the board width and the screen's aspect, and fits the
    // board between the display's bands.
    auto* fit = cameraObject->AddComponent<CameraResolution>();
    fit->Camera = &cameraObject->transform();
    fit->hudHeight = kGameplayHudHeight;
    fit->buttonsHeight = kGameplayButtonsHeight;
    fit->besideWidth = kGameplayBesideWidth;
    fit->besideFloor = kGameplayBesideFloor;

    // One presenter for the run's requests to screens, tutorial and analytics.
    const auto presenter = std::make_shared<ScenePresenter>(world);
    rt::GameObject* gameManager = world.CreateGameObject("GameManager");
    gameManager->AddComponent<GameManager>()->presenter = presenter;
    // The statistics are counted beside the record they go into.
    gameManager->AddComponent<StatisticsKeeper>();
    // Every run written down as it is played, for watching it again.
    world.CreateGameObject("ReplayRecorder")->AddComponent<ReplayRecorder>();
    // A replay's taps, buttons and bar, through the interface's own paths.
    world.CreateGameObject("ReplayHands")->AddComponent<ReplayHandsOnScreen>();
    // The screen manager hears a state change before pointer input does, so the
    // screens of the new state are up when the board opens to taps.
    world.CreateGameObject("GUIManager")->AddComponent<GUIManager>();
    world.CreateGameObject("PlayerInput")->AddComponent<PlayerInput>();
    // Keys and a gamepad reach the board through pointer input's own path.
    world.CreateGameObject("BoardFocus")->AddComponent<BoardFocus>();
    world.CreateGameObject("KeyControls")->AddComponent<KeyControls>();

    rt::GameObject* gridObject = world.CreateGameObject("GridManager");
    auto* grid = gridObject->AddComponent<GridManager>();
    grid->GridContainer =
        &world.CreateGameObject("GridContainer", &gridObject->transform())->transform();

    // One tile for every cell of the shipped 5 x 6 board; the pool grows past it
    // when a cascade keeps more tiles in flight.
    auto* pooler = world.CreateGameObject("ObjectPooler")->AddComponent<ObjectPooler>();
    pooler->AmountToPool = 30;
    // The tiles, their trails and bursts are cut at the display's lower edge.
    pooler->gameObject().AddComponent<rt::SceneClip>();

    auto* spawner = world.CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
    if (const rt::Prefab* mask = rt::PrefabRegistry::Find(kSpriteMaskTemplate)) {
        spawner->spriteMask = *mask;
    }
    world.CreateGameObject("MergeManager")->AddComponent<MergeManager>()->presenter = presenter;
    // Analytics hears a new biggest number before the tap handler raises the
    // record, or a new record would never be reported.
    AddSdkServices(world);
    world.CreateGameObject("TapManager")->AddComponent<TapManager>()->presenter = presenter;

    BuildSceneDisplay(world);
    // Hears the run's events and plays their sounds and the music.
    world.CreateGameObject("SoundDirector")->AddComponent<SoundDirector>();
    AddConnectivityGate(world);
    // The texts follow the record's language as it changes.
    world.CreateGameObject("LanguageFollower")->AddComponent<LanguageFollower>();
}

}  // namespace tilerise
