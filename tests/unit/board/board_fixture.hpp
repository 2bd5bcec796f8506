/*
 * Gives board tests a world of their own in which node, tile and building templates are built in
 * code instead of loaded. SetUp puts aside the messenger's static listener table and trace hook,
 * installs a recorder and then the configuration records. A test then creates objects with
 * MakeGridManager or MakeTile, advances them with Frames and compares what was recorded in
 * `broadcasts`. TearDown quits the world first and only then puts the messenger's state back, so
 * nothing registered by one test reaches the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/configuration_loader.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/messaging/messenger.hpp"
#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/random/random.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/text_label.hpp"
#include "platform/render/trail_renderer.hpp"

namespace tilerise_test {

using tilerise::GridManager;
using tilerise::GridNode;
using tilerise::ObjectPooler;
using tilerise::Tile;

// Small stand-ins for the authored node and tile templates, installed as the
// colour theme and configuration records for the duration of a test. The bus
// starts empty and every broadcast is recorded (name and traced arguments).
class BoardTest : public ::testing::Test {
  protected:
    // One simulated frame in seconds. At this step kInnerSlideTime lasts about 6 frames and
    // kShuffleAnimTime about 12, which helps when choosing a count for Frames.
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kMaterials = 3;
    static constexpr int kBuildings = 2;
    static constexpr float kInnerSlideTime = 0.1f;
    static constexpr float kShuffleAnimTime = 0.2f;

    struct Broadcast {
        std::string name;
        nlohmann::ordered_json args;
    };

    void SetUp() override {
        // The table and the hook are static and shared by every test in the process, so both are
        // copied out before the next lines change them.
        savedTable_ = tilerise::MessengerInternal::eventTable;
        savedHook_ = tilerise::MessengerInternal::traceHook;
        tilerise::MessengerInternal::eventTable.clear();
        // The hook captures `this`, so it must not outlive the fixture; TearDown replaces it with
        // the saved one.
        tilerise::Messenger::SetTraceHook(
            [this](std::string_view name, const nlohmann::ordered_json& a) {
                // The name arrives as a view, so it is copied into a string that stays valid after
                // the broadcast returns.
                broadcasts.push_back({std::string(name), a});
            });
        // A fixed seed for each test keeps its random draws independent of the tests that ran
        // before it.
        rt::Random::InitState(12345);
        InstallConfiguration();
    }

    void TearDown() override {
        world.Quit();  // listeners leave the bus before it is put back
        tilerise::ForgetConfigurations();
        tilerise::MessengerInternal::eventTable = savedTable_;
        tilerise::MessengerInternal::traceHook = savedHook_;
    }

    void InstallConfiguration() {
        // The fixture keeps this pointer as well as handing it to the assets record, because
        // MakeTile instantiates from it directly.
        theme = std::make_shared<tilerise::ColorTheme>();
        theme->GridNodePrefab = NodeTemplate();
        theme->TilePrefab = TileTemplate();
        for (int i = 0; i < kMaterials; ++i) {
            rt::Material m;
            m.name = "Tile " + std::to_string(i + 1);
            // Red grows with the index (0.1, 0.2, 0.3), so a test can tell the materials apart by
            // colour as well as by name.
            m.color = glm::vec4(0.1f * static_cast<float>(i + 1), 0.5f, 0.25f, 1.0f);
            theme->TileMaterials.push_back(m);
        }
        auto assets = std::make_shared<tilerise::AssetsConfiguration>();
        assets->ColorThemeSO = theme;
        for (int i = 0; i < kBuildings; ++i) {
            const std::string name = "Building " + std::to_string(i);
            // The name is captured by value because the callback runs long after this loop's
            // string is gone.
            assets->BuildingPrefabs.emplace_back(name, [name](rt::World& w, rt::Transform* parent) {
                return w.CreateGameObject(name, parent);
            });
        }
        assets->ScaffoldingLifetime = {0.5f, 0.75f};
        tilerise::AssetsConfiguration::SetInstance(assets);

        auto gameplay = std::make_shared<tilerise::GameplayConfiguration>();
        // Only the two durations are set; the other fields keep the defaults of
        // GameplayConfiguration.
        gameplay->InnerSlideTime = kInnerSlideTime;
        gameplay->ShuffleAnimTime = kShuffleAnimTime;
        tilerise::GameplayConfiguration::SetInstance(gameplay);
    }

    static rt::Prefab NodeTemplate() {
        return rt::Prefab("TestNode", [](rt::World& w, rt::Transform* parent) {
            rt::GameObject* go = w.CreateGameObject("GridNode", parent);
            auto* collider = go->AddComponent<rt::BoxCollider>();
            auto* node = go->AddComponent<GridNode>();
            node->boxCollider = collider;
            return go;
        });
    }

    // A trail object: two ribbons with two colour keys and two alpha keys each,
    // and a particle system.
    static rt::GameObject* MakeTrail(rt::World& w, const std::string& name, rt::Transform* parent) {
        rt::GameObject* trail = w.CreateGameObject(name, parent);
        for (int i = 0; i < 2; ++i) {
            rt::GameObject* ribbon = w.CreateGameObject(name + " ribbon", &trail->transform());
            auto* renderer = ribbon->AddComponent<rt::TrailRenderer>();
            // Colour runs from white to black while alpha falls from 1 to 0, so the two ends of
            // the ribbon differ in both.
            renderer->colorGradient.SetKeys(
                {{glm::vec4(1, 1, 1, 1), 0.0f}, {glm::vec4(0, 0, 0, 1), 1.0f}},
                {{1.0f, 0.0f}, {0.0f, 1.0f}});
        }
        rt::GameObject* sparks = w.CreateGameObject(name + " sparks", &trail->transform());
        sparks->AddComponent<rt::ParticleSystem>();
        return trail;
    }

    static rt::Prefab TileTemplate() {
        return rt::Prefab("TestTile", [](rt::World& w, rt::Transform* parent) {
            rt::GameObject* go = w.CreateGameObject("Tile", parent);
            auto* render = go->AddComponent<rt::MeshRenderer>();
            go->AddComponent<rt::Animator>();
            auto* tile = go->AddComponent<Tile>();
            tile->Render = render;
            // The parts are created inside the callback and parented to this tile, so each run of
            // it wires a tile to its own children.
            tile->longTrail = MakeTrail(w, "LongTrail", &go->transform());
            tile->shortTrail = MakeTrail(w, "ShortTrail", &go->transform());
            rt::GameObject* vfx = w.CreateGameObject("Scaffolding", &go->transform());
            tile->vfxSelected = vfx->AddComponent<rt::ParticleSystem>();
            rt::GameObject* label = w.CreateGameObject("Label", &go->transform());
            tile->Label = label->AddComponent<rt::TextLabel>();
            return go;
        });
    }

    // A live tile made from the template, showing number `number` (0: fresh).
    Tile* MakeTile(int number = 0, glm::vec3 at = glm::vec3(0.0f)) {
        rt::GameObject* go = theme->TilePrefab.Instantiate(world, at, glm::quat(1, 0, 0, 0));
        Tile* tile = go->GetComponent<Tile>();
        // Numbers start at 1 and material indices at 0: number 3 passes index 2, the place of
        // "Tile 3" in the theme. Zero or less skips the call and leaves the tile as the template
        // built it.
        if (number > 0) tile->InitMaterial(number - 1);
        return tile;
    }

    GridManager* MakeGridManager() {
        return world.Build([&] {
            rt::GameObject* go = world.CreateGameObject("GridManager");
            rt::GameObject* container = world.CreateGameObject("GridContainer", &go->transform());
            auto* manager = go->AddComponent<GridManager>();
            // Set inside the Build callback, so the manager already has its container when the
            // callback returns.
            manager->GridContainer = &container->transform();
            return manager;
        });
    }

    // Advances game time by n sixtieths of a second; Frames(30) is half a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kFrame);
    }

    // Names come in the order they were broadcast, repeats included, so a test can compare the
    // whole sequence.
    std::vector<std::string> BroadcastNames() const {
        std::vector<std::string> names;
        for (const Broadcast& b : broadcasts)
            names.push_back(b.name);
        return names;
    }

    rt::World world;
    std::shared_ptr<tilerise::ColorTheme> theme;
    // Filled from SetUp until TearDown restores the hook, which includes whatever is broadcast
    // during world.Quit(). The fixture never empties it between steps of a test.
    std::vector<Broadcast> broadcasts;

  private:
    tilerise::EventTable savedTable_;
    tilerise::MessengerInternal::TraceHook savedHook_;
};

}  // namespace tilerise_test
