#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/destroy_go.hpp"
#include "interface/hide_for_ads.hpp"
#include "interface/safe_area_panel.hpp"
#include "unit/interface/screens_fixture.hpp"

namespace {

using namespace tilerise;
using namespace screens_test;

class InterfaceLockTest : public ScreensTest {
  protected:
    void SetUp() override {
        ScreensTest::SetUp();
        BuildInterface();
        world->Build([&] {
            rt::GameObject* go = world->CreateGameObject("Button");
            go->AddComponent<rt::RectTransform>();
            button = go->AddComponent<rt::Button>();
        });
    }
    bool Locked() const { return uiLock->locked && !events->enabled(); }
    bool Unlocked() const { return !uiLock->locked && events->enabled(); }

    rt::Button* button = nullptr;
};

TEST_F(InterfaceLockTest, ALockForTimeBlocksPressesForItsTimeAndIsNotExtended) {
    ASSERT_EQ(QZ_GUIEventSystemLock::instance(), uiLock);
    ASSERT_EQ(uiLock->es, events);
    manager->ButtonOnClick();
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(events->Press(*button));
    Seconds(0.1);
    manager->ButtonOnClick();  // ignored: neither extends nor restarts the lock
    uiLock->LockForTime();
    Seconds(0.1);
    EXPECT_TRUE(Unlocked());
    EXPECT_TRUE(events->Press(*button));
}

TEST_F(InterfaceLockTest, TheTimedLockRunsOnGameTime) {
    rt::Time::SetTimeScale(0.0f);
    uiLock->LockForTime();
    Seconds(1.0);
    EXPECT_TRUE(Locked());
    rt::Time::SetTimeScale(1.0f);
    Seconds(0.15);
    EXPECT_TRUE(Locked());
    Seconds(0.05);
    EXPECT_TRUE(Unlocked());
}

TEST_F(InterfaceLockTest, AnUntimedLockHoldsUntilUnlockAndIgnoresTimedRequests) {
    uiLock->Lock();
    uiLock->LockForTime();
    Seconds(1.0);
    EXPECT_TRUE(Locked());
    uiLock->Unlock();
    EXPECT_TRUE(Unlocked());
    EXPECT_TRUE(events->Press(*button));
}

TEST_F(InterfaceLockTest, ASecondLockRemovesItselfAndTheFirstKeepsTheRole) {
    QZ_GUIEventSystemLock* second = nullptr;
    world->Build([&] {
        rt::GameObject* go = world->CreateGameObject("EventSystem 2");
        go->AddComponent<rt::EventSystem>();
        second = go->AddComponent<QZ_GUIEventSystemLock>();
    });
    EXPECT_TRUE(second->gameObject().IsDestroyQueued());
    Frames(1);
    EXPECT_EQ(QZ_GUIEventSystemLock::instance(), uiLock);
    EXPECT_EQ(world->FindObjectsOfType<QZ_GUIEventSystemLock>().size(), 1u);
}

TEST_F(ScreensTest, TheSafeAreaPanelTakesTheSafeAreaAsAnchorsOnItsFirstFrameAndEachChange) {
    world = std::make_unique<rt::World>();
    world->screen().width = 1080;
    world->screen().height = 2400;
    world->screen().safeArea = {0, 66, 1080, 2214};
    QZ_SafeAreaPanel* panel = nullptr;
    world->Build([&] {
        rt::GameObject* go = world->CreateGameObject("SafeArea");
        auto* rect = go->AddComponent<rt::RectTransform>();
        rect->anchoredPosition = {3, 4};
        rect->sizeDelta = {-10, -20};
        panel = go->AddComponent<QZ_SafeAreaPanel>();
    });
    rt::RectTransform* rect = panel->_rectTransform;
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin, glm::vec2(0.5f, 0.5f)) << "not before the first frame";
    Frames(1);
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.0f);
    EXPECT_FLOAT_EQ(rect->anchorMin.y, 0.0275f);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 1.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax.y, 0.95f);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(3, 4));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(-10, -20));
    // A later change (the insets gone, the phone turned) is followed on the
    // next frame, the authored offsets kept.
    world->screen().safeArea = {0, 0, 1080, 2400};
    Frames(1);
    EXPECT_FLOAT_EQ(rect->anchorMin.y, 0.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax.y, 1.0f);
    world->screen().width = 2400;
    world->screen().height = 1080;
    world->screen().safeArea = {120, 0, 2160, 1080};
    Frames(1);
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.05f);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 0.95f);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(3, 4));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(-10, -20));
}

TEST_F(ScreensTest, TheSafeAreaPanelKeepsAPortraitColumnOnAWideScreen) {
    struct Case {
        const char* what;
        int w, h;
        rt::PixelRect safe;
        float maxAspect;
        glm::vec2 min, max;
    };
    const Case cases[] = {
        {"portrait: the whole safe area",
         1080,
         2400,
         {0, 66, 1080, 2214},
         0.5625f,
         {0, 0.0275f},
         {1, 0.95f}},
        {"landscape: a 9:16 column in the middle",
         1600,
         900,
         {0, 0, 1600, 900},
         0.5625f,
         {0.341796875f, 0},
         {0.658203125f, 1}},
        {"landscape with an inset on the left: centred in what is left",
         1600,
         900,
         {100, 0, 1500, 900},
         0.5625f,
         {0.373046875f, 0},
         {0.689453125f, 1}},
        {"no limit: the whole width", 1600, 900, {0, 0, 1600, 900}, 0.0f, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world = std::make_unique<rt::World>();
        world->screen().width = c.w;
        world->screen().height = c.h;
        world->screen().safeArea = c.safe;
        QZ_SafeAreaPanel* panel = nullptr;
        world->Build([&] {
            rt::GameObject* go = world->CreateGameObject("SafeArea");
            go->AddComponent<rt::RectTransform>();
            panel = go->AddComponent<QZ_SafeAreaPanel>();
            panel->maxAspect = c.maxAspect;
        });
        Frames(1);
        rt::RectTransform* rect = panel->_rectTransform;
        EXPECT_NEAR(rect->anchorMin.x, c.min.x, 1e-5);
        EXPECT_NEAR(rect->anchorMin.y, c.min.y, 1e-5);
        EXPECT_NEAR(rect->anchorMax.x, c.max.x, 1e-5);
        EXPECT_NEAR(rect->anchorMax.y, c.max.y, 1e-5);
    }
}

TEST_F(ScreensTest, HideForAdsIsAMarkerWithBothSettingsOn) {
    QZ_HideForAds marker;
    EXPECT_TRUE(marker.MakeInvisible);
    EXPECT_TRUE(marker.MakeUnclickable);
}

TEST_F(ScreensTest, DestroyGORemovesAnObjectAfterItsTimeAndAParticleEffectAfterTwice) {
    struct Case {
        bool particle;
        double stopsAt;  // seconds after activation; 0: no particle to stop
        double goneAt;
    };
    for (const Case& c : {Case{false, 0.0, 1.0}, Case{true, 1.0, 2.0}}) {
        SCOPED_TRACE(c.particle ? "particle effect" : "plain object");
        world = std::make_unique<rt::World>();
        rt::Ref<rt::GameObject> effect;
        rt::ParticleSystem* particles = nullptr;
        DestroyGO* timer = nullptr;
        world->Build([&] {
            rt::GameObject* go = world->CreateGameObject("Effect");
            go->SetActive(false);
            timer = go->AddComponent<DestroyGO>();
            timer->Particle = c.particle;
            timer->time = 1.0f;
            particles = world->CreateGameObject("Sparks", &go->transform())
                            ->AddComponent<rt::ParticleSystem>();
            effect = go;
        });
        particles->Play();
        Seconds(0.5);  // inactive: the clock has not started
        effect->SetActive(true);
        EXPECT_EQ(timer->_particle, particles);
        if (c.particle) {
            Seconds(c.stopsAt - 0.05);
            EXPECT_TRUE(particles->isPlaying());
            Seconds(0.05);
            EXPECT_FALSE(particles->isPlaying());
        }
        Seconds(c.goneAt - (c.particle ? c.stopsAt : 0.0) - 0.05);
        EXPECT_TRUE(effect.IsAlive());
        if (!c.particle) {
            EXPECT_TRUE(particles->isPlaying());
        }
        Seconds(0.05);
        EXPECT_FALSE(effect.IsAlive());
    }
}

TEST_F(ScreensTest, DestroyGOTimersRunOnGameTime) {
    world = std::make_unique<rt::World>();
    rt::Ref<rt::GameObject> effect;
    world->Build([&] {
        rt::GameObject* go = world->CreateGameObject("Effect");
        go->AddComponent<DestroyGO>()->time = 0.5f;
        effect = go;
    });
    rt::Time::SetTimeScale(0.0f);
    Seconds(2.0);
    EXPECT_TRUE(effect.IsAlive());
    rt::Time::SetTimeScale(1.0f);
    Seconds(0.5);
    EXPECT_FALSE(effect.IsAlive());
}

}  // namespace

namespace {

// Behind a screen that holds game time, a press's lock runs on real time, or
// the screen's own buttons would stay dead with nothing left to run the clock.
TEST_F(InterfaceLockTest, UnderAHeldClockTheTimedLockRunsOnRealTime) {
    rt::Time::Hold();
    uiLock->LockForTime();
    Seconds(0.15);
    EXPECT_TRUE(Locked());
    Seconds(0.1);
    EXPECT_TRUE(Unlocked());
    rt::Time::Release();
}

}  // namespace
