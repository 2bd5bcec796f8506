#include <algorithm>
#include <set>
#include <vector>

#include <glm/vec3.hpp>

#include "board_fixture.hpp"

namespace tilerise_test {
namespace {

using P = glm::vec3;

class BoardPoolTest : public BoardTest {
  protected:
    ObjectPooler* MakePool(int amount) {
        return world.Build([&] {
            rt::GameObject* go = world.CreateGameObject("ObjectPooler");
            auto* pool = go->AddComponent<ObjectPooler>();
            pool->AmountToPool = amount;
            return pool;
        });
    }
    static int ActiveCount(const ObjectPooler* pool) {
        return static_cast<int>(std::count_if(pool->pooledObjects.begin(),
                                              pool->pooledObjects.end(),
                                              [](rt::GameObject* o) { return o->activeSelf(); }));
    }
};

TEST_F(BoardPoolTest, CreationStocksInactiveTilesUnderThePool) {
    ObjectPooler* pool = MakePool(30);
    EXPECT_EQ(pool->objectToPool, theme->TilePrefab);
    ASSERT_EQ(pool->pooledObjects.size(), 30u);
    for (rt::GameObject* obj : pool->pooledObjects) {
        EXPECT_FALSE(obj->activeSelf());
        EXPECT_EQ(obj->transform().parent(), &pool->transform());
        EXPECT_EQ(obj->transform().position(), P(0, 0, 0));
        // Created live once, so the tile has its materials and animator.
        Tile* tile = obj->GetComponent<Tile>();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->materials.size(), static_cast<size_t>(kMaterials));
        EXPECT_NE(tile->animator, nullptr);
    }
    EXPECT_TRUE(pool->GetActiveTiles().empty());
}

TEST_F(BoardPoolTest, TakingEveryTileGrowsThePoolByOne) {
    ObjectPooler* pool = MakePool(30);
    std::set<rt::GameObject*> taken;
    for (int i = 0; i < 30; ++i) {
        rt::GameObject* obj = pool->GetPooledObject(P(i, 1, 0));
        EXPECT_TRUE(obj->activeSelf());
        EXPECT_EQ(obj->transform().position(), P(i, 1, 0));
        taken.insert(obj);
    }
    EXPECT_EQ(taken.size(), 30u);
    EXPECT_EQ(pool->pooledObjects.size(), 30u);

    rt::GameObject* extra = pool->GetPooledObject(P(7, 7, 0));
    EXPECT_EQ(taken.count(extra), 0u);
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(extra->transform().position(), P(7, 7, 0));
    EXPECT_EQ(extra->transform().parent(), &pool->transform());
    EXPECT_EQ(pool->pooledObjects.size(), 31u);
    EXPECT_EQ(pool->pooledObjects.back(), extra);
    EXPECT_EQ(pool->GetActiveTiles().size(), 31u);
}

TEST_F(BoardPoolTest, OnlyTheFirstAmountToPoolEntriesOfTheShuffledListAreSearched) {
    ObjectPooler* pool = MakePool(30);
    for (int i = 0; i < 31; ++i)
        pool->GetPooledObject(P(0, 0, 0));
    ASSERT_EQ(pool->pooledObjects.size(), 31u);

    // One free tile among 31: found when the shuffle puts it among the first
    // 30, otherwise passed over and a new one made.
    int reused = 0, grown = 0;
    for (int round = 0; round < 120; ++round) {
        rt::GameObject* free = pool->pooledObjects[static_cast<size_t>(round) % 31];
        free->SetActive(false);
        const size_t before = pool->pooledObjects.size();
        rt::GameObject* got = pool->GetPooledObject(P(0, 0, 0));
        const auto at = std::find(pool->pooledObjects.begin(), pool->pooledObjects.end(), free) -
                        pool->pooledObjects.begin();
        if (at < 30) {
            EXPECT_EQ(got, free);
            EXPECT_EQ(pool->pooledObjects.size(), before);
            ++reused;
        } else {
            EXPECT_NE(got, free);
            EXPECT_FALSE(free->activeSelf());
            EXPECT_EQ(pool->pooledObjects.size(), before + 1);
            EXPECT_EQ(pool->pooledObjects.back(), got);
            ++grown;
            // Put it back to one free tile among the (now larger) pool.
            free->SetActive(true);
        }
        EXPECT_EQ(ActiveCount(pool), static_cast<int>(pool->pooledObjects.size()));
    }
    EXPECT_GT(reused, 0);
    EXPECT_GT(grown, 0);
}

TEST_F(BoardPoolTest, DisableObjectsFreesEveryTile) {
    ObjectPooler* pool = MakePool(5);
    for (int i = 0; i < 7; ++i)
        pool->GetPooledObject(P(0, 0, 0));
    pool->pooledObjects[2]->SetActive(false);
    EXPECT_EQ(pool->GetActiveTiles().size(), 6u);

    pool->DisableObjects();
    EXPECT_EQ(ActiveCount(pool), 0);
    EXPECT_TRUE(pool->GetActiveTiles().empty());
    EXPECT_EQ(pool->pooledObjects.size(), 7u);
}

}  // namespace
}  // namespace tilerise_test
