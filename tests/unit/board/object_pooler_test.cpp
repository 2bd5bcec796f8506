/*
 * Checks how the tile pool stocks itself, hands tiles out, grows and takes them back. The active
 * flag of each object decides whether it is free: taking a tile switches it on, and switching it
 * off makes it available again. Requests reorder the list, so the tests follow tiles by pointer
 * and look up their place again after a request.
 */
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
    // The amount is set inside the Build callback, so it is in place by the time the pool stocks
    // itself.
    ObjectPooler* MakePool(int amount) {
        return world.Build([&] {
            rt::GameObject* go = world.CreateGameObject("ObjectPooler");
            auto* pool = go->AddComponent<ObjectPooler>();
            pool->AmountToPool = amount;
            return pool;
        });
    }
    // Reads the flags straight from the list, which gives a count that does not depend on the
    // pool's own GetActiveTiles.
    static int ActiveCount(const ObjectPooler* pool) {
        return static_cast<int>(std::count_if(pool->pooledObjects.begin(),
                                              pool->pooledObjects.end(),
                                              [](rt::GameObject* o) { return o->activeSelf(); }));
    }
};

TEST_F(BoardPoolTest, CreationStocksInactiveTilesUnderThePool) {
    ObjectPooler* pool = MakePool(30);
    // MakePool never sets the prefab; the pool has to fetch it from the theme itself.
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
    // A set holds each pointer once, so 30 entries prove that no tile was handed out twice.
    EXPECT_EQ(taken.size(), 30u);
    EXPECT_EQ(pool->pooledObjects.size(), 30u);

    rt::GameObject* extra = pool->GetPooledObject(P(7, 7, 0));
    EXPECT_EQ(taken.count(extra), 0u);
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(extra->transform().position(), P(7, 7, 0));
    EXPECT_EQ(extra->transform().parent(), &pool->transform());
    EXPECT_EQ(pool->pooledObjects.size(), 31u);
    // The extra tile is appended, so it is the last entry even though the request may have
    // reordered the others.
    EXPECT_EQ(pool->pooledObjects.back(), extra);
    EXPECT_EQ(pool->GetActiveTiles().size(), 31u);
}

// A pool grown past its stock (a board with more cells than the stock) hands
// out a free tile wherever the shuffle puts it, and grows only when none is.
TEST_F(BoardPoolTest, AFreeTileAnywhereInThePoolIsTakenBeforeANewOneIsMade) {
    ObjectPooler* pool = MakePool(30);
    constexpr int kGrown = 90;
    // The first 30 requests use up the stock, and the other 60 add one tile each.
    for (int i = 0; i < kGrown; ++i)
        pool->GetPooledObject(P(0, 0, 0));
    ASSERT_EQ(pool->pooledObjects.size(), static_cast<size_t>(kGrown));

    // One free tile among 90, again and again: always that one, the pool never
    // bigger. Most rounds the shuffle puts it past the first 30 entries.
    int pastTheStock = 0;
    for (int round = 0; round < 120; ++round) {
        // The index refers to the list as the previous round left it, so the freed tile differs
        // from round to round even when the index repeats after 90 rounds.
        rt::GameObject* free = pool->pooledObjects[static_cast<size_t>(round) % kGrown];
        free->SetActive(false);
        rt::GameObject* got = pool->GetPooledObject(P(1, 2, 0));
        // Its place is looked up after the request, since that is what moves it.
        const auto at = std::find(pool->pooledObjects.begin(), pool->pooledObjects.end(), free) -
                        pool->pooledObjects.begin();
        pastTheStock += at >= 30 ? 1 : 0;
        EXPECT_EQ(got, free);
        EXPECT_TRUE(free->activeSelf());
        EXPECT_EQ(free->transform().position(), P(1, 2, 0));
        EXPECT_EQ(pool->pooledObjects.size(), static_cast<size_t>(kGrown));
    }
    // Guards against an empty test: without a single round past entry 30, a search limited to the
    // original stock would pass as well.
    EXPECT_GT(pastTheStock, 0);

    // Several free at once: each taken before the pool grows.
    for (int i = 0; i < 5; ++i)
        pool->pooledObjects[static_cast<size_t>(i * 17)]->SetActive(false);
    // Entries 0, 17, 34, 51 and 68 were freed, three of them beyond the original stock. Five
    // requests use them up, and the sixth has to grow the pool to 91.
    for (int i = 0; i < 5; ++i)
        pool->GetPooledObject(P(0, 0, 0));
    EXPECT_EQ(pool->pooledObjects.size(), static_cast<size_t>(kGrown));
    EXPECT_EQ(ActiveCount(pool), kGrown);
    pool->GetPooledObject(P(0, 0, 0));
    EXPECT_EQ(pool->pooledObjects.size(), static_cast<size_t>(kGrown + 1));
}

TEST_F(BoardPoolTest, DisableObjectsFreesEveryTile) {
    ObjectPooler* pool = MakePool(5);
    // Seven requests against a stock of five leave two grown tiles in the pool, so disabling has
    // to reach those as well.
    for (int i = 0; i < 7; ++i)
        pool->GetPooledObject(P(0, 0, 0));
    // One tile is already free when DisableObjects runs, so the call also has to cope with a mix
    // of active and inactive entries.
    pool->pooledObjects[2]->SetActive(false);
    EXPECT_EQ(pool->GetActiveTiles().size(), 6u);

    pool->DisableObjects();
    EXPECT_EQ(ActiveCount(pool), 0);
    EXPECT_TRUE(pool->GetActiveTiles().empty());
    // The grown tiles stay in the pool; disabling frees them but does not shrink the list back to
    // five.
    EXPECT_EQ(pool->pooledObjects.size(), 7u);
}

}  // namespace
}  // namespace tilerise_test
