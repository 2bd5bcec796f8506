#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "content/scene_presenter.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/configuration_loader.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "interface/gui_event_system_lock.hpp"
#include "interface/gui_manager.hpp"
#include "interface/gui_screen.hpp"
#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/random/random.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/text_label.hpp"
#include "platform/services/haptics.hpp"
#include "platform/services/services.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/merge_manager.hpp"
#include "rules/score_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"
#include "support/board_templates.hpp"
#include "unit/gameflow/gameflow_support.hpp"

namespace screens_test {

using namespace tilerise;

constexpr double kFrame = 1.0 / 60.0;

// How a stand-in screen template is made.
struct ScreenOptions {
    bool lockInput = false;
    bool interactable = true;
    int sortOrder = 100;
    // The screen's content, added to the root after its GUIScreen.
    std::function<void(rt::World&, rt::GameObject& root)> content;
    // Called with each new instance's GUIScreen (hooks, probes).
    std::function<void(GUIScreen&)> hooks;
};

// A root with a view group and its GUIScreen, the canvas one level down (set-up
// has to look below the root for it).
inline rt::Prefab ScreenTemplate(const std::string& name, GUIScreenType type,
                                 ScreenOptions options = {}) {
    return rt::Prefab(name, [name, type, options](rt::World& w, rt::Transform* parent) {
        rt::GameObject* root = w.CreateGameObject(name, parent);
        root->AddComponent<rt::RectTransform>()->Stretch();
        root->AddComponent<rt::CanvasGroup>();
        auto* screen = root->AddComponent<GUIScreen>();
        screen->GUIScreenType = type;
        screen->SortOrder = options.sortOrder;
        screen->LockInputWhileOpen = options.lockInput;
        screen->ScreenIsInteractable = options.interactable;
        rt::GameObject* canvas = w.CreateGameObject("Canvas", &root->transform());
        canvas->AddComponent<rt::RectTransform>()->Stretch();
        canvas->AddComponent<rt::Canvas>();
        if (options.hooks) options.hooks(*screen);
        if (options.content) options.content(w, *root);
        return root;
    });
}

// A labelled button below `parent`.
inline rt::Button* AddButton(rt::World& w, rt::GameObject& parent, const std::string& name) {
    rt::GameObject* go = w.CreateGameObject(name, &parent.transform());
    go->AddComponent<rt::RectTransform>();
    return go->AddComponent<rt::Button>();
}

inline rt::UiText* AddLabel(rt::World& w, rt::GameObject& parent, const std::string& name) {
    rt::GameObject* go = w.CreateGameObject(name, &parent.transform());
    go->AddComponent<rt::RectTransform>();
    return go->AddComponent<rt::UiText>();
}

// An empty bus with every broadcast recorded, a private save folder, the
// screen templates of the test, and a world with the screen manager (plus the
// event system and its lock). The game scene's managers come on request.
class ScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        haptics = std::make_shared<rt::HeadlessHaptics>();
        rt::Services::SetHaptics(haptics);
        ScoreManager::ResetForTests();
        rt::Random::InitState(11);
    }
    void TearDown() override {
        world.reset();
        ForgetConfigurations();
        ScoreManager::ResetForTests();
        rt::Services::Reset();
    }

    static void InstallScreens(std::vector<rt::Prefab> screens) {
        auto gui = std::make_shared<GUIConfiguration>();
        gui->AllGUIScreens = std::move(screens);
        GUIConfiguration::SetInstance(gui);
    }

    // The screen manager and the interface input objects only.
    void BuildInterface() {
        world = std::make_unique<rt::World>();
        world->Build([&] { AddInterfaceObjects(); });
    }

    // The game scene's managers on stand-in templates, then the interface. With
    // the tutorial done and nothing saved, the first frames start a fresh run.
    void BuildGame() {
        InstallBoardConfiguration();
        PlayerProgress record;
        record.tutorialDone = true;
        record.bestScore = 250;
        PlayerProgressHelper::SavePlayerProgress(&record);
        world = std::make_unique<rt::World>();
        world->Build([&] {
            const auto presenter = std::make_shared<ScenePresenter>(*world);
            game = world->CreateGameObject("GameManager")->AddComponent<GameManager>();
            game->presenter = presenter;
            rt::GameObject* gridObject = world->CreateGameObject("GridManager");
            auto* grid = gridObject->AddComponent<GridManager>();
            grid->GridContainer =
                &world->CreateGameObject("GridContainer", &gridObject->transform())->transform();
            world->CreateGameObject("ObjectPooler")->AddComponent<ObjectPooler>()->AmountToPool =
                30;
            world->CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
            world->CreateGameObject("MergeManager")->AddComponent<MergeManager>()->presenter =
                presenter;
            world->CreateGameObject("TapManager")->AddComponent<TapManager>()->presenter =
                presenter;
            AddInterfaceObjects();
        });
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(kFrame);
    }
    // Whole frames until at least `seconds` of frame time have passed.
    void Seconds(double seconds) {
        const double until = rt::Time::realtimeSinceStartup() + seconds - 1e-9;
        while (rt::Time::realtimeSinceStartup() < until)
            world->Step(kFrame);
    }

    std::vector<GUIScreenType> OpenKinds() const {
        std::vector<GUIScreenType> out;
        for (const GUIScreen* s : manager->AllOpenedUIScreens)
            out.push_back(s->GUIScreenType);
        return out;
    }
    // Live objects of a kind, closing ones included.
    int LiveScreens(GUIScreenType type) const {
        int n = 0;
        for (GUIScreen* s : world->FindObjectsOfType<GUIScreen>())
            n += s->GUIScreenType == type && !s->gameObject().IsDestroyQueued() ? 1 : 0;
        return n;
    }

    gameflow_test::BusRecorder bus;
    gameflow_test::SaveFolder save;
    std::shared_ptr<rt::HeadlessHaptics> haptics;
    std::unique_ptr<rt::World> world;
    GUIManager* manager = nullptr;
    rt::EventSystem* events = nullptr;
    QZ_GUIEventSystemLock* uiLock = nullptr;
    GameManager* game = nullptr;

  private:
    void AddInterfaceObjects() {
        manager = world->CreateGameObject("GUIManager")->AddComponent<GUIManager>();
        rt::GameObject* es = world->CreateGameObject("EventSystem");
        events = es->AddComponent<rt::EventSystem>();
        uiLock = es->AddComponent<QZ_GUIEventSystemLock>();
    }

    static void InstallBoardConfiguration() {
        tilerise_support::InstallSmallBoardConfiguration("ScreensTest", 4, 6);
    }
};

}  // namespace screens_test
