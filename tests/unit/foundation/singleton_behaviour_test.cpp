/*
 * Checks that a singleton component is found in the current world, created when none is active
 * there, and looked up afresh once it is destroyed or another world becomes current. AddManager
 * adds components in a chosen order, each with a tag, so a test can tell which one instance()
 * picked. CountNamed shows whether a fallback object was made as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/singleton/singleton_behaviour.hpp"
#include "platform/core/world.hpp"

namespace {

int tapManagerAwakes = 0;

class TapManager : public tilerise::SingletonBehaviour<TapManager> {
  public:
    static constexpr std::string_view kClassName = "TapManager";
    int tag = 0;

  protected:
    void Awake() override { ++tapManagerAwakes; }
};

int CountNamed(const rt::World& world, const std::string& name) {
    int n = 0;
    for (const auto& go : world.Objects()) {
        // An object queued for destruction can still be in the list, so it is left out of the
        // count.
        if (go->name() == name && !go->IsDestroyQueued()) ++n;
    }
    return n;
}

// The world owns the returned component, so the pointer must not be used once its object or world
// is gone.
TapManager* AddManager(rt::World& world, const std::string& objectName, int tag,
                       bool active = true) {
    return world.Build([&] {
        auto* go = world.CreateGameObject(objectName);
        auto* manager = go->AddComponent<TapManager>();
        manager->tag = tag;
        go->SetActive(active);
        return manager;
    });
}

class SingletonBehaviourTest : public ::testing::Test {
  protected:
    void SetUp() override { tapManagerAwakes = 0; }
};

TEST_F(SingletonBehaviourTest, CreatesOneEmergencyObjectWhenNoneExists) {
    rt::World world;
    TapManager* first = TapManager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "TapManager_EMERGENCY_SINGLETON");
    EXPECT_EQ(tapManagerAwakes, 1);  // the fresh component was created properly

    TapManager* second = TapManager::instance();
    world.Step(1.0 / 60);
    EXPECT_EQ(TapManager::instance(), first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(CountNamed(world, "TapManager_EMERGENCY_SINGLETON"), 1);
    EXPECT_EQ(tapManagerAwakes, 1);
}

TEST_F(SingletonBehaviourTest, FindsTheFirstActiveComponentInTheScene) {
    rt::World world;
    // The inactive manager comes first and the duplicate last, so a lookup that ignores the active
    // state or takes the last match fails.
    AddManager(world, "Sleeping", 1, /*active=*/false);
    TapManager* wanted = AddManager(world, "Managers", 2);
    AddManager(world, "Duplicate", 3);

    EXPECT_EQ(TapManager::instance(), wanted);
    EXPECT_EQ(CountNamed(world, "TapManager_EMERGENCY_SINGLETON"), 0);
}

TEST_F(SingletonBehaviourTest, LooksAgainOnceTheInstanceIsDestroyed) {
    rt::World world;
    TapManager* first = AddManager(world, "First", 1);
    AddManager(world, "Second", 2);
    ASSERT_EQ(TapManager::instance(), first);

    world.Destroy(&first->gameObject());
    // Destroy queues the object; the step lets the removal finish before the next lookup.
    world.Step(1.0 / 60);
    ASSERT_NE(TapManager::instance(), nullptr);
    EXPECT_EQ(TapManager::instance()->tag, 2);

    world.Destroy(&TapManager::instance()->gameObject());
    world.Step(1.0 / 60);
    EXPECT_EQ(TapManager::instance()->gameObject().name(), "TapManager_EMERGENCY_SINGLETON");
}

TEST_F(SingletonBehaviourTest, NeverHandsOutAComponentOfAnotherWorld) {
    auto old = std::make_unique<rt::World>();
    AddManager(*old, "Old", 1);
    ASSERT_EQ(TapManager::instance()->tag, 1);
    old.reset();  // the cached instance is gone with its world

    rt::World a;
    AddManager(a, "A", 2);
    EXPECT_EQ(TapManager::instance()->tag, 2);

    rt::World b;  // now current
    AddManager(b, "B", 3);
    EXPECT_EQ(TapManager::instance()->tag, 3);
    // World a is still alive, so the lookup must return to its tag 2 and not keep b's component
    // with tag 3.
    a.MakeCurrent();
    EXPECT_EQ(TapManager::instance()->tag, 2);
    b.MakeCurrent();
}

}  // namespace
