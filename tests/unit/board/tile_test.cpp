#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "board_fixture.hpp"
#include "foundation/messaging/message.hpp"
#include "rules/score_manager.hpp"
#include "rules/spawn_manager.hpp"

namespace tilerise_test {
namespace {

using BoardTileTest = BoardTest;
using P = glm::vec3;

TEST_F(BoardTileTest, InitMaterialCyclesMaterialsAndBuildingsAndRecoloursBothTrails) {
    Tile* tile = MakeTile();
    EXPECT_EQ(tile->Number, 0);  // never initialised: the spawn draw counts it as 0
    ASSERT_EQ(tile->tileMaterials.size(), static_cast<size_t>(kMaterials));

    struct Case {
        int rnd;
        int number;
        int material;
        int building;
    };
    // kMaterials = 3 and kBuildings = 2: level M comes round to material 0.
    for (const Case& c : std::vector<Case>{
             {0, 1, 0, 0}, {kMaterials, kMaterials + 1, 0, 1}, {4, 5, 1, 0}, {1, 2, 1, 1}}) {
        tile->ShowLongTrail();
        tile->InitMaterial(c.rnd);
        const rt::Material& material = theme->TileMaterials[static_cast<size_t>(c.material)];

        EXPECT_EQ(tile->Number, c.number) << c.rnd;
        EXPECT_EQ(tile->Label->text, std::to_string(c.number));
        EXPECT_EQ(tile->Render->sharedMaterial(), &material) << c.rnd;
        EXPECT_EQ(tile->buildingIndex, c.building);
        ASSERT_TRUE(tile->currentBuilding);
        EXPECT_EQ(tile->currentBuilding->name(), "Building " + std::to_string(c.building));
        EXPECT_EQ(tile->currentBuilding->transform().parent(), &tile->transform());
        EXPECT_FALSE(tile->longTrail->activeSelf());

        for (rt::GameObject* trail : {tile->shortTrail, tile->longTrail}) {
            for (auto* ribbon : trail->GetComponentsInChildren<rt::TrailRenderer>(true)) {
                const rt::Gradient& g = ribbon->colorGradient;
                ASSERT_EQ(g.colorKeys.size(), 2u);
                EXPECT_EQ(g.colorKeys[0].color, material.color);
                EXPECT_EQ(g.colorKeys[0].time, 1.0f);
                EXPECT_EQ(g.colorKeys[1].color, glm::vec4(0, 0, 0, 1));  // untouched
                ASSERT_EQ(g.alphaKeys.size(), 2u);
                EXPECT_EQ(g.alphaKeys[1].alpha, 0.0f);
            }
            EXPECT_EQ(trail->GetComponentInChildren<rt::ParticleSystem>(true)->main.startColor,
                      material.color);
        }
        // The tap's burst glows in the tile's own hue (green in this theme),
        // lifted towards light: brighter than the block, never plain white.
        const glm::vec4 burst = tile->vfxSelected->main.startColor;
        EXPECT_GT(burst.x + burst.y + burst.z,
                  material.color.x + material.color.y + material.color.z);
        EXPECT_GT(burst.y, burst.x);
        EXPECT_GT(burst.y, burst.z);
        EXPECT_EQ(burst.w, 1.0f);
    }
}

TEST_F(BoardTileTest, AReInitialisedTileDropsItsOldBuildingAtTheEndOfTheFrame) {
    Tile* tile = MakeTile(1);
    rt::Ref<rt::GameObject> first = tile->currentBuilding;
    tile->InitMaterial(1);
    EXPECT_NE(tile->currentBuilding, first);
    Frames(1);
    EXPECT_FALSE(first.IsAlive());
    EXPECT_TRUE(tile->currentBuilding.IsAlive());
}

TEST_F(BoardTileTest, WithoutBuildingModelsATileStaysBare) {
    auto assets =
        std::make_shared<tilerise::AssetsConfiguration>(tilerise::AssetsConfiguration::instance());
    assets->BuildingPrefabs.clear();
    assets->ScaffoldingLifetime.clear();
    tilerise::AssetsConfiguration::SetInstance(assets);
    Tile* tile = MakeTile();
    tile->InitMaterial(4);
    EXPECT_EQ(tile->Number, 5);
    EXPECT_EQ(tile->buildingIndex, 0);
    EXPECT_FALSE(tile->currentBuilding);
    tile->Increment(true);  // the tap burst keeps its lifetime
    EXPECT_EQ(tile->vfxSelected->playCount(), 1);
}

TEST_F(BoardTileTest, AFreshTileDrawsItsLevelBelowMaxNumber) {
    Tile* tile = MakeTile();
    std::set<int> low, high;
    for (int i = 0; i < 200; ++i) {
        tile->maxNumber = 2;
        tile->InitMaterial();
        low.insert(tile->Number);
        tile->maxNumber = 15;
        tile->InitMaterial();
        high.insert(tile->Number);
    }
    EXPECT_EQ(low, (std::set<int>{1, 2}));
    EXPECT_EQ(*high.begin(), 6);  // levels 5 .. 14
    EXPECT_EQ(*high.rbegin(), 15);
    EXPECT_EQ(high.size(), 10u);
}

TEST_F(BoardTileTest, PlayOperationsStartTheirStateOnEveryLayer) {
    Tile* tile = MakeTile(1);
    struct Case {
        void (Tile::*play)();
        const char* state;
    };
    int count = tile->animator->playCount();
    for (const Case& c : std::vector<Case>{{&Tile::PlayIdle, "Idle"},
                                           {&Tile::PlaySelect, "Select"},
                                           {&Tile::PlayMerge, "Merge"},
                                           {&Tile::PlayEliminated, "Eliminated"},
                                           {&Tile::PlayMerge, "Merge"}}) {
        (tile->*c.play)();
        EXPECT_EQ(tile->animator->currentState(), c.state);
        EXPECT_EQ(tile->animator->layer(), -1);
        EXPECT_EQ(tile->animator->normalizedTime(), 0.0f);
        EXPECT_EQ(tile->animator->playCount(), ++count);
    }
}

TEST_F(BoardTileTest, AHopOfTwoUnitsLiftsToTheMidpointThenLandsInPointFourSeconds) {
    Tile* tile = MakeTile(1, P(1, 2, 0));
    tile->MoveToPosition(P(3, 2, 0));
    EXPECT_EQ(tile->transform().position(), P(1, 2, 0));  // nothing moves until the frame

    Frames(6);  // half of the 0.2 s climb, InQuad: a quarter of the way
    const P mid(2, 2, -0.5f);
    EXPECT_NEAR(tile->transform().position().x, 1.25f, 1e-4f);
    EXPECT_NEAR(tile->transform().position().z, -0.125f, 1e-4f);
    Frames(6);
    EXPECT_NEAR(glm::length(tile->transform().position() - mid), 0.0f, 1e-4f);
    Frames(11);
    EXPECT_NE(tile->transform().position(), P(3, 2, 0));
    Frames(1);
    EXPECT_EQ(tile->transform().position(), P(3, 2, 0));
}

// --- raising the number ----------------------------------------------------------

class BoardIncrementTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        tilerise::ScoreManager::ResetForTests();
    }
    void TearDown() override {
        tilerise::ScoreManager::ResetForTests();
        BoardTest::TearDown();
    }
    std::vector<Broadcast> Biggest() const {
        std::vector<Broadcast> out;
        for (const Broadcast& b : broadcasts)
            if (b.name == tilerise::Message::OnNewBiggestNumber) out.push_back(b);
        return out;
    }
};

TEST_F(BoardIncrementTest, PassingTheBiggestNumberAnnouncesItAndScoresABonus) {
    Tile* tile = MakeTile(4);
    tilerise::SpawnManager::instance()->BiggestNumber = 4;
    broadcasts.clear();
    std::vector<std::string> seen;
    tilerise::Messenger::AddListener(
        tilerise::Message::OnNewBiggestNumber, this, 1,
        [&](int n, bool) { seen.push_back(tile->Label->text + ">" + std::to_string(n)); });

    tile->Increment(false);

    ASSERT_EQ(Biggest().size(), 1u);
    EXPECT_EQ(Biggest()[0].args.dump(), "[5,true]");
    EXPECT_EQ(seen, std::vector<std::string>{"4>5"});  // announced before the tile shows it
    EXPECT_EQ(tilerise::ScoreManager::Score(), 1000);  // AddPoints(100)
    EXPECT_EQ(tile->Number, 5);
    EXPECT_EQ(tile->Label->text, "5");
    EXPECT_NE(tile->animator->currentState(), "Select");
    EXPECT_EQ(tile->vfxSelected->playCount(), 0);
    // The spawner moves BiggestNumber itself: the next raise announces again.
    tile->Increment(false);
    EXPECT_EQ(Biggest().size(), 2u);
    tilerise::Messenger::RemoveListener<void(int, bool)>(tilerise::Message::OnNewBiggestNumber,
                                                         this, 1);
}

TEST_F(BoardIncrementTest, ATapRaisePlaysSelectAndTheBurstOfTheNewBuilding) {
    Tile* tile = MakeTile(4);
    tilerise::SpawnManager::instance()->BiggestNumber = 5;
    broadcasts.clear();

    tile->Increment(true);

    EXPECT_TRUE(Biggest().empty());
    EXPECT_EQ(tilerise::ScoreManager::Score(), 0);
    EXPECT_EQ(tile->Number, 5);
    EXPECT_EQ(tile->buildingIndex, 0);  // level 4 of two buildings
    EXPECT_EQ(tile->animator->currentState(), "Select");
    EXPECT_EQ(tile->vfxSelected->playCount(), 1);
    EXPECT_TRUE(tile->vfxSelected->isPlaying());
    EXPECT_FLOAT_EQ(tile->vfxSelected->main.startLifetime, 0.5f);

    tile->Increment(true);  // level 5: building 1
    EXPECT_FLOAT_EQ(tile->vfxSelected->main.startLifetime, 0.75f);
}

}  // namespace
}  // namespace tilerise_test
