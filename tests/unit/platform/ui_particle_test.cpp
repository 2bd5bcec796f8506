#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/world.hpp"
#include "platform/render/animation.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_particle_emitter.hpp"

namespace {

struct EmitterFixture : ::testing::Test {
    rt::World world;
    rt::UiParticleEmitter* emitter = nullptr;
    rt::Transform* origin = nullptr;
    rt::RectTransform* target = nullptr;
    int notices = 0;

    void SetUp() override {
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<rt::Canvas>();
        auto* t = world.CreateGameObject("Counter", &canvas->transform());
        target = t->AddComponent<rt::RectTransform>();
        target->anchorMin = target->anchorMax = {0, 0};
        target->anchoredPosition = {100, 1000};
        origin = &world.CreateGameObject("Origin")->transform();
        origin->SetPosition({500, 200, 0});
        emitter = world.CreateGameObject("Emitter")->AddComponent<rt::UiParticleEmitter>();
        emitter->lifetime = 1.0f;
        emitter->emitFrom = origin;
        emitter->target = target;
        emitter->onLastParticleFinished.AddListener([this] { ++notices; });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60);
    }
};

TEST_F(EmitterFixture, BurstsFireOnTimeAndTheLastParticleIsNoticedOnce) {
    emitter->bursts = {{0.0f, 3}, {0.5f, 2}};
    emitter->Play();
    EXPECT_TRUE(emitter->isPlaying());
    EXPECT_EQ(emitter->AliveCount(), 3);  // the burst at 0 goes off at once
    Frames(27);
    EXPECT_EQ(emitter->AliveCount(), 3);
    Frames(6);  // past 0.5 s
    EXPECT_EQ(emitter->AliveCount(), 5);
    // Half-way through its life a particle is half-way to the target, in a line.
    Frames(3);  // 0.6 s
    const rt::UiParticleEmitter::Particle& first = emitter->Particles().front();
    EXPECT_EQ(first.start, glm::vec3(500, 200, 0));
    float t = first.age;
    EXPECT_NEAR(first.position.x, 500 + (100 - 500) * t, 1e-2);
    EXPECT_NEAR(first.position.y, 200 + (1000 - 200) * t, 1e-2);

    Frames(27);  // 1.05 s: the first three are gone
    EXPECT_EQ(emitter->AliveCount(), 2);
    EXPECT_EQ(notices, 0);
    Frames(30);  // 1.55 s: all gone
    EXPECT_EQ(emitter->AliveCount(), 0);
    EXPECT_FALSE(emitter->isPlaying());
    EXPECT_EQ(notices, 1);
    Frames(60);
    EXPECT_EQ(notices, 1);

    // Each play notices once; the game swaps burst 0 for a new one between plays.
    emitter->bursts.erase(emitter->bursts.begin());
    emitter->bursts.insert(emitter->bursts.begin(), {0.0f, 4});
    emitter->Play();
    EXPECT_EQ(emitter->AliveCount(), 4);
    Frames(120);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(emitter->playCount(), 2);
}

// A spraying burst: every particle leaves from the emission point and lands on
// the target, but each on a path of its own, bowed off the straight line.
TEST_F(EmitterFixture, ASprayFansOutOnCurvedPathsAndStillLandsOnTheTarget) {
    emitter->curve = 0.3f;
    emitter->spray = 120.0f;
    emitter->bursts = {{0.0f, 6}};
    emitter->Play();
    ASSERT_EQ(emitter->AliveCount(), 6);
    for (const auto& p : emitter->Particles())
        EXPECT_EQ(p.position, glm::vec3(500, 200, 0));

    Frames(30);  // half-way
    const glm::vec3 from{500, 200, 0}, to{100, 1000, 0};
    const glm::vec3 line = glm::normalize(to - from);
    std::vector<glm::vec3> halfway;
    for (const auto& p : emitter->Particles()) {
        const glm::vec3 off = p.position - from;
        const glm::vec3 sideways = off - line * glm::dot(off, line);
        EXPECT_GT(glm::length(sideways), 20.0f) << "a particle flies the straight line";
        halfway.push_back(p.position);
    }
    for (size_t i = 0; i < halfway.size(); ++i)
        for (size_t j = i + 1; j < halfway.size(); ++j)
            EXPECT_GT(glm::length(halfway[i] - halfway[j]), 1.0f) << i << " and " << j;

    Frames(29);  // just before landing: all gathered close to the counter
    for (const auto& p : emitter->Particles())
        EXPECT_LT(glm::length(p.position - to), 40.0f);
    Frames(5);
    EXPECT_EQ(emitter->AliveCount(), 0);
    EXPECT_EQ(notices, 1);
}

TEST_F(EmitterFixture, ReplayingMidFlightWaitsForEveryParticle) {
    emitter->bursts = {{0.0f, 2}};
    emitter->Play();
    Frames(30);
    emitter->Play();  // two more while the first two are half-way
    EXPECT_EQ(emitter->AliveCount(), 4);
    Frames(33);  // the first pair has landed, the second is still flying
    EXPECT_EQ(emitter->AliveCount(), 2);
    EXPECT_EQ(notices, 0);
    Frames(30);
    EXPECT_EQ(notices, 1);
}

TEST_F(EmitterFixture, StopEmptyPlaysAndTheClocks) {
    emitter->bursts = {{0.0f, 2}, {0.2f, 2}};
    emitter->Play();
    Frames(5);
    emitter->Stop();
    EXPECT_FALSE(emitter->isPlaying());
    EXPECT_EQ(emitter->AliveCount(), 0);
    Frames(90);
    EXPECT_EQ(notices, 0);  // a stopped play never finishes

    // A play that emits nothing has no last particle.
    emitter->bursts = {{0.0f, 0}, {0.0f, -3}};
    emitter->Play();
    Frames(5);
    EXPECT_FALSE(emitter->isPlaying());
    EXPECT_EQ(notices, 0);

    // Game time by default: frozen while the time scale is 0; real time runs on.
    emitter->bursts = {{0.0f, 1}};
    rt::Time::SetTimeScale(0.0f);
    emitter->Play();
    Frames(120);
    EXPECT_EQ(emitter->AliveCount(), 1);
    emitter->useRealTime = true;
    Frames(61);
    EXPECT_EQ(emitter->AliveCount(), 0);
    EXPECT_EQ(notices, 1);

    // Switching the emitter off drops its particles without a notice.
    emitter->Play();
    emitter->SetEnabled(false);
    EXPECT_EQ(emitter->AliveCount(), 0);
    emitter->SetEnabled(true);
    Frames(90);
    EXPECT_EQ(notices, 1);
}

TEST_F(EmitterFixture, AHugeBurstIsCapped) {
    emitter->maxParticles = 50;
    emitter->bursts = {{0.0f, 1000000}};
    emitter->Play();
    EXPECT_EQ(emitter->AliveCount(), 50);
}

TEST(UiAnimation, AClipPlaysForItsLengthOfGameTime) {
    rt::World world;
    auto* anim = world.CreateGameObject("Caption")->AddComponent<rt::Animation>();
    anim->clipLength = 0.5f;
    EXPECT_FALSE(anim->isPlaying());
    anim->Play();
    EXPECT_TRUE(anim->isPlaying());
    for (int i = 0; i < 25; ++i)
        world.Step(1.0 / 60);
    EXPECT_TRUE(anim->isPlaying());
    anim->Play();  // restarts
    EXPECT_EQ(anim->time(), 0.0f);
    for (int i = 0; i < 31; ++i)
        world.Step(1.0 / 60);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->playCount(), 2);
}

}  // namespace
