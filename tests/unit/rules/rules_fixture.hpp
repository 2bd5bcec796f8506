/*
 * Gives rule tests a small running game whose global state is swapped in before each test and put
 * back after it. SetUp replaces the listener table, trace hook, save folder, services, seed and
 * configuration, while BuildScene creates the world and fills the manager pointers. A test calls
 * BuildScene first, then usually lays out tiles with SetBoard, triggers an action, advances time
 * with Frames or Seconds, and reads the outcome through Board, Names or ArgsOf.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "../platform/temp_folder.hpp"
#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/configuration_loader.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/helpers/position_sort.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/random/random.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/text_label.hpp"
#include "platform/services/haptics.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/persistent_data.hpp"
#include "rules/merge_manager.hpp"
#include "rules/score_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"
#include "support/board_templates.hpp"
#include "support/recording_presenter.hpp"

namespace rules_test {

using namespace tilerise;

// The game scene's managers in their scene order on stand-in node and tile
// templates, with every broadcast recorded. The game manager is present for
// its record but switched off, so it neither builds levels nor listens; the
// grid manager can be switched off too, so a merge chain ends without the
// settling loop answering its "OnMergeComplete".
class RulesTest : public ::testing::Test {
  protected:
    // A fixed step makes a wait in seconds come to the same number of world steps on every run.
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr float kMergeTime = 0.15f;
    static constexpr float kOuterSlideTime = 0.3f;
    static constexpr float kInnerSlideTime = 0.1f;

    // Arguments are kept as JSON, so one record type fits messages of differing signatures and
    // tests can compare them with parsed text.
    struct Broadcast {
        std::string name;
        nlohmann::ordered_json args;
    };

    void SetUp() override {
        // Table and hook are copied before either is replaced, because TearDown restores them from
        // these copies.
        savedTable_ = MessengerInternal::eventTable;
        savedHook_ = MessengerInternal::traceHook;
        MessengerInternal::eventTable.clear();
        // The hook captures this fixture, so it must not outlive it; TearDown puts the earlier
        // hook back.
        Messenger::SetTraceHook([this](std::string_view name, const nlohmann::ordered_json& a) {
            broadcasts.push_back({std::string(name), a});
        });
        // The save path is reset right after the persistent folder changes, here and in TearDown;
        // keep the two calls in that order.
        rt::PersistentData::SetPath(folder.path());
        PlayerProgressHelper::ResetSaveFilePathForTests();
        haptics = std::make_shared<rt::HeadlessHaptics>();
        rt::Services::SetHaptics(haptics);
        presenter = std::make_shared<tilerise_support::RecordingPresenter>();
        presenter->openScreen = [this](GUIScreenType type) { screens.push_back(type); };
        presenter->setupNewHighestNumber = [this](int n) { highestSetups.push_back(n); };
        ScoreManager::ResetForTests();
        // A fixed seed makes the random draws of a test repeat from run to run. Tests that need a
        // particular sequence seed again themselves.
        rt::Random::InitState(20240601);
        InstallConfiguration();
    }

    void TearDown() override {
        // The world is destroyed first, while the configuration, services and listener table it
        // ran with are still installed.
        world.reset();
        ForgetConfigurations();
        ScoreManager::ResetForTests();
        rt::Services::Reset();
        rt::PersistentData::ResetPath();
        PlayerProgressHelper::ResetSaveFilePathForTests();
        MessengerInternal::eventTable = savedTable_;
        MessengerInternal::traceHook = savedHook_;
    }

    void InstallConfiguration() {
        auto theme = std::make_shared<ColorTheme>();
        theme->GridNodePrefab = NodeTemplate();
        theme->TilePrefab = TileTemplate();
        // Red steps through 0.2, 0.4, 0.6 and 0.8 while green and blue stay the same, so the four
        // materials can be told apart by colour.
        for (int i = 0; i < 4; ++i) {
            rt::Material m;
            m.name = "Tile " + std::to_string(i + 1);
            m.color = glm::vec4(0.2f * static_cast<float>(i + 1), 0.5f, 0.25f, 1.0f);
            theme->TileMaterials.push_back(m);
        }
        auto assets = std::make_shared<AssetsConfiguration>();
        assets->ColorThemeSO = theme;
        assets->BuildingPrefabs.emplace_back("Building", [](rt::World& w, rt::Transform* parent) {
            return w.CreateGameObject("Building", parent);
        });
        assets->ScaffoldingLifetime = {0.5f};
        AssetsConfiguration::SetInstance(assets);

        // Settings not assigned here keep their defaults, so a test that depends on another one
        // should set it explicitly.
        gameplay = std::make_shared<GameplayConfiguration>();
        gameplay->NumberToMerge = 2;
        gameplay->MergeTime = kMergeTime;
        gameplay->MergeSpeedCurve = rt::AnimationCurve{{0.0f, 0.0f}, {1.0f, 1.0f}};
        gameplay->OuterSlideTime = kOuterSlideTime;
        gameplay->InnerSlideTime = kInnerSlideTime;
        gameplay->MaxNumberSpawnSubtractor = 2;
        GameplayConfiguration::SetInstance(gameplay);
    }

    static rt::Prefab NodeTemplate() { return tilerise_support::NodeTemplate("RulesTest.Node"); }

    static rt::Prefab TileTemplate() { return tilerise_support::TileTemplate("RulesTest.Tile"); }

    // The managers in scene order, then a width x height lattice.
    void BuildScene(int width, int height, bool tutorialDone = true) {
        // A test may call BuildScene repeatedly, once per case. The old world goes before the new
        // one is made, so two never exist together, and node or tile pointers taken from the
        // earlier scene must not be used afterwards.
        world.reset();
        world = std::make_unique<rt::World>();
        world->Build([&] {
            game = world->CreateGameObject("GameManager")->AddComponent<GameManager>();
            game->presenter = presenter;
            game->SetEnabled(false);
            rt::GameObject* gridObject = world->CreateGameObject("GridManager");
            rt::GameObject* container =
                world->CreateGameObject("GridContainer", &gridObject->transform());
            grid = gridObject->AddComponent<GridManager>();
            grid->GridContainer = &container->transform();
            pool = world->CreateGameObject("ObjectPooler")->AddComponent<ObjectPooler>();
            // Thirty tiles are enough to fill a 5 by 6 board once.
            pool->AmountToPool = 30;
            spawn = world->CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
            merge = world->CreateGameObject("MergeManager")->AddComponent<MergeManager>();
            merge->presenter = presenter;
            tap = world->CreateGameObject("TapManager")->AddComponent<TapManager>();
            tap->presenter = presenter;
        });
        // Set after the managers exist but before the first frame runs, so Start code already sees
        // the chosen tutorial state.
        game->Progress.tutorialDone = tutorialDone;
        grid->GenerateGrid(GameManager::GetStartingTilePosition(width, height), width, height);
        // The first frame's Start moments (the spawner reads the board then).
        Frames(1);
    }

    // Without the settling loop: "OnMergeComplete" reaches nobody.
    void SilenceGrid() { grid->SetEnabled(false); }

    // Rows top first, each left to right; 0 leaves the cell empty.
    void SetBoard(const std::vector<std::vector<int>>& rows) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                GridNode* node = At(static_cast<int>(c), static_cast<int>(r));
                // A fatal assertion leaves only this helper, not the calling test. The rows must
                // therefore fit inside the lattice passed to BuildScene.
                ASSERT_NE(node, nullptr);
                if (rows[r][c] == 0) {
                    node->SetTile(nullptr);
                    continue;
                }
                Tile* tile = pool->GetPooledObject(node->Position())->GetComponent<Tile>();
                // InitMaterial takes a zero-based value while the rows hold the number shown on
                // the tile, so a 3 is passed as 2.
                tile->InitMaterial(rows[r][c] - 1);
                node->SetTile(tile);
            }
        }
    }

    // Column c, row r counted from the top-left cell.
    GridNode* At(int c, int r) const {
        // Starting both extremes at 0 works because the lattice is centred on the origin, so the
        // left edge is not above 0 and the top edge not below it. On a 2 by 2 board left is -0.5
        // and top is 0.5, so column 1, row 1 looks up (0.5, -0.5). Cells are one unit apart, and
        // rows count downwards while y grows upwards.
        float left = 0.0f;
        float top = 0.0f;
        for (GridNode* n : grid->Nodes) {
            left = std::min(left, n->Position().x);
            top = std::max(top, n->Position().y);
        }
        return GridManager::NodeInPosition(
            grid->Nodes,
            glm::vec3(left + static_cast<float>(c), top - static_cast<float>(r), 0.0f));
    }

    // An empty cell reads as 0, the same marker SetBoard uses. The cell itself has to exist, since
    // the node is not checked before use.
    int NumberAt(int c, int r) const {
        const Tile* tile = At(c, r)->GetTile();
        return tile != nullptr ? tile->Number : 0;
    }

    // Returns the layout SetBoard accepts, top row first, so a result can be compared with a
    // literal board.
    std::vector<std::vector<int>> Board(int width, int height) const {
        std::vector<std::vector<int>> rows(static_cast<std::size_t>(height));
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c)
                rows[static_cast<std::size_t>(r)].push_back(NumberAt(c, r));
        }
        return rows;
    }

    // Only the collider is filled in, so code given this hit cannot rely on a distance or contact
    // point.
    rt::RaycastHit HitOn(GridNode* node) const {
        rt::RaycastHit hit;
        hit.collider = node->boxCollider;
        return hit;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(kFrame);
    }
    // Adding 0.5 before the truncating cast rounds to the nearest frame, so a quotient slightly
    // under a whole number loses no step. At 60 steps a second, 0.95 s becomes 57 frames and 0.1 s
    // becomes 6.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    // Names of the recorded broadcasts, optionally only those named in `keep`.
    std::vector<std::string> Names(const std::vector<std::string>& keep = {}) const {
        // Names come back in sending order with repeats kept, so tests can check both sequence and
        // count. An empty filter lets everything through.
        std::vector<std::string> names;
        for (const Broadcast& b : broadcasts) {
            if (keep.empty() || std::find(keep.begin(), keep.end(), b.name) != keep.end())
                names.push_back(b.name);
        }
        return names;
    }
    // The result is empty when the message was not sent, and otherwise holds one entry per
    // broadcast in sending order.
    std::vector<nlohmann::ordered_json> ArgsOf(const std::string& name) const {
        std::vector<nlohmann::ordered_json> out;
        for (const Broadcast& b : broadcasts) {
            if (b.name == name) out.push_back(b.args);
        }
        return out;
    }

    tilerise_test::TempFolder folder;
    std::shared_ptr<rt::HeadlessHaptics> haptics;
    std::shared_ptr<GameplayConfiguration> gameplay;
    std::unique_ptr<rt::World> world;
    // The manager pointers are not owning: the world holds the objects. They are null until
    // BuildScene runs and are replaced by each further call.
    GameManager* game = nullptr;
    GridManager* grid = nullptr;
    ObjectPooler* pool = nullptr;
    SpawnManager* spawn = nullptr;
    MergeManager* merge = nullptr;
    TapManager* tap = nullptr;
    // Recording starts in SetUp, so messages sent while the scene is built are included; tests
    // clear the list just before the action they examine.
    std::vector<Broadcast> broadcasts;
    std::shared_ptr<tilerise_support::RecordingPresenter> presenter;
    std::vector<GUIScreenType> screens;
    std::vector<int> highestSetups;

  private:
    EventTable savedTable_;
    MessengerInternal::TraceHook savedHook_;
};

}  // namespace rules_test
