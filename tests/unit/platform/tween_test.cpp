/*
 * Runs the tween system inside a real rt::World at a fixed 60 frames a second and checks values
 * and event times to the frame. A test makes tweens through the static Tweens calls, steps the
 * world by a number of frames, then reads the target's properties and the journal, where
 * completion steps and callbacks leave entries such as done@30. Because durations are turned into
 * frame counts by hand, 0.5 s being 30 frames, the expected numbers hold only with the fixed step.
 * Later parts cover kills, rewinds, punches, jumps, rotation, sequences, timed calls and the
 * hierarchy query.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/time/time.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"
#include "support/test_names.hpp"

namespace {

using rt::Ease;
using rt::Tweens;
using Journal = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(kTol))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}
// EXPECT_TRUE accepts an AssertionResult and prints its message, so a failure shows both vectors,
// and more text can be streamed after it.
#define EXPECT_VEC3_NEAR(actual, expected) EXPECT_TRUE(Near((actual), (expected)))

struct TweenFixture : ::testing::Test {
    rt::World world;
    rt::GameObject* box = nullptr;
    rt::Transform* t = nullptr;
    Journal journal;

    void SetUp() override {
        box = world.CreateGameObject("Box");
        t = &box->transform();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kFrame);
    }
    // Reads 1 during the first step, so an entry name@30 means the thirtieth step since the world
    // was made.
    int64_t Frame() const { return world.clock().frameCount; }
    // A step that notes the frame it ran in.
    std::function<void()> Note(std::string what) {
        // The text is captured by value since the parameter is gone by the time the step runs;
        // this is captured as a pointer, so the fixture must outlive the call.
        return [this, what] { journal.push_back(what + "@" + std::to_string(Frame())); };
    }
};

// --- reaching the end ----------------------------------------------------------

TEST_F(TweenFixture, MoveEndsExactlyOnItsLastFrameAndCompletesOnce) {
    // 0.5 s is 30 frames. At frame 15 OutQuad gives 1 - 0.5 * 0.5 = 0.75, and 3 * 0.75 = 2.25.
    Tweens::Move(*t, {3, 0, 0}, 0.5f).OnComplete(Note("done"));
    Frames(15);
    // OutQuad by default: three quarters of the way at half time.
    EXPECT_NEAR(t->position().x, 2.25f, kTol);
    Frames(14);
    EXPECT_LT(t->position().x, 3.0f);
    EXPECT_TRUE(journal.empty());
    Frames(1);
    EXPECT_EQ(t->position(), glm::vec3(3, 0, 0));
    EXPECT_EQ(journal, (Journal{"done@30"}));
    EXPECT_FALSE(Tweens::IsTweening(t));
    Frames(10);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST_F(TweenFixture, ReadsItsStartValueOnItsFirstFrameAfterItsDelay) {
    Tweens::Move(*t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    t->SetPosition({5, 0, 0});  // after the tween was made, before it ran
    Frames(29);
    EXPECT_EQ(t->position(), glm::vec3(5, 0, 0));
    t->SetPosition({2, 0, 0});  // still in the delay: this is the start it will read
    // Frame 30 uses up the delay of 0.5 s exactly, leaving no time for the motion: the box is
    // still at its start.
    Frames(1);
    EXPECT_NEAR(t->position().x, 2.0f, kTol);
    Frames(30);
    EXPECT_NEAR(t->position().x, 2.0f + 8.0f * 0.5f, kTol);
}

// A component that starts a tween in its first Update.
class Starter : public rt::Component {
  public:
    std::function<void()> onFirstUpdate;

  protected:
    void Update() override {
        // Exchange empties the member before the call, so it runs once even though Update comes
        // every frame.
        if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
    }
};

TEST_F(TweenFixture, FrameOfStartDependsOnWhenInTheFrameTheTweenWasMade) {
    // Made in Update: the same frame's tween phase counts that frame's time.
    auto* starter = box->AddComponent<Starter>();
    int64_t madeIn = -1;
    // The tween covers 4 units in 4 frames, one unit a frame, so the position after frame 1 tells
    // whether that frame counted.
    starter->onFirstUpdate = [&] {
        madeIn = Frame();
        Tweens::MoveLocal(*t, {4, 0, 0}, 4 * kFrame).SetEase(Ease::Linear).OnComplete([&] {
            journal.push_back("first@" + std::to_string(Frame()));
            // Made in a completion step, during the tween phase: the next frame's.
            Tweens::MoveLocal(*t, {4, 2, 0}, 2 * kFrame)
                .SetEase(Ease::Linear)
                .OnComplete(Note("second"));
        });
    };
    Frames(1);
    ASSERT_EQ(madeIn, 1);
    EXPECT_NEAR(t->localPosition().x, 1.0f, kTol);
    Frames(3);
    EXPECT_EQ(t->localPosition(), glm::vec3(4, 0, 0));
    // The second tween was made in frame 4. Frame 5 is its first half, y = 1, and frame 6 its end;
    // had frame 4 counted, it would have finished at second@5.
    Frames(1);
    EXPECT_NEAR(t->localPosition().y, 1.0f, kTol);
    Frames(1);
    EXPECT_EQ(journal, (Journal{"first@4", "second@6"}));
}

TEST_F(TweenFixture, GameTimeStopsWithTheTimeScaleButRealTimeGoesOn) {
    auto* other = world.CreateGameObject("Other");
    Tweens::MoveLocal(*t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    Tweens::MoveLocal(other->transform(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    world.clock().timeScale = 0.0f;
    Frames(15);
    EXPECT_EQ(t->localPosition().x, 0.0f);
    EXPECT_NEAR(other->transform().localPosition().x, 0.5f, kTol);
    world.clock().timeScale = 0.5f;
    Frames(30);  // half speed: 0.25 s of game time
    EXPECT_NEAR(t->localPosition().x, 0.5f, kTol);
    EXPECT_EQ(other->transform().localPosition().x, 1.0f);
}

TEST_F(TweenFixture, ADestroyedTargetEndsTheTweenWithoutItsCompletionStep) {
    Tweens::Move(*t, {1, 0, 0}, 0.2f).OnComplete(Note("move"));
    auto* group = world.CreateGameObject("Group")->AddComponent<rt::CanvasGroup>();
    Tweens::Fade(*group, 0.0f, 0.2f).OnComplete(Note("fade"));
    // Both tweens last 12 frames, so they are cut off at 3, and the 20 frames after the destroy go
    // well past their ends. One target goes with its whole object, the other as a single
    // component.
    Frames(3);
    world.Destroy(box);
    world.Destroy(group);
    Frames(20);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST_F(TweenFixture, EveryKindEndsOnItsEndValueFromWhereItStood) {
    auto* parent = world.CreateGameObject("Parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    t->SetParent(&parent->transform(), false);
    auto* ui = world.CreateGameObject("Panel");
    auto* rect = ui->AddComponent<rt::RectTransform>();
    auto* group = ui->AddComponent<rt::CanvasGroup>();
    auto* sprite = world.CreateGameObject("Back")->AddComponent<rt::SpriteRenderer>();
    float value = 1.0f;

    Tweens::Move(*t, {12, 1, 0}, 0.1f);  // world position under a moved parent
    Tweens::Scale(*t, 3.0f, 0.1f);
    Tweens::MoveAnchored(*rect, {50, -20}, 0.1f);
    Tweens::Size(*rect, {50, 50}, 0.1f);
    Tweens::Fade(*group, 0.0f, 0.1f);
    Tweens::Fade(*sprite, 0.25f, 0.1f);
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 5.0f, 0.1f);
    Frames(3);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    Frames(3);
    EXPECT_VEC3_NEAR(t->position(), glm::vec3(12, 1, 0));
    // The parent stands at x = 10, so world x = 12 is local x = 2.
    EXPECT_VEC3_NEAR(t->localPosition(), glm::vec3(2, 1, 0));
    EXPECT_EQ(t->localScale(), glm::vec3(3));
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(50, -20));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(50, 50));
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(sprite->material.color, glm::vec4(1, 1, 1, 0.25f));
    EXPECT_EQ(value, 5.0f);
}

TEST_F(TweenFixture, AnAuthoredCurveIsStretchedOverTheTweenAndTheEndValueStays) {
    // A straight line over two seconds of curve time, and one that overshoots.
    rt::AnimationCurve line{{0.0f, 0.0f, 0.5f, 0.5f}, {2.0f, 1.0f, 0.5f, 0.5f}};
    // The curve reaches 1.5 at half time, which is 4 * 1.5 = 6, and ends at 1.2. The finished
    // tween still stands at 4 and not at 4.8, because the end value wins over the curve's last
    // key.
    rt::AnimationCurve overshoot{{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1.0f, 1.2f, 0, 0}};
    auto* other = world.CreateGameObject("Other");
    Tweens::MoveLocal(*t, {4, 0, 0}, 1.0f).SetEase(line);
    Tweens::MoveLocal(other->transform(), {4, 0, 0}, 1.0f).SetEase(overshoot);
    // For the straight line, 0.5 s of a 1 s tween is second 1 of the 2 s curve, where its value is
    // 0.5.
    Frames(30);
    EXPECT_NEAR(t->localPosition().x, 2.0f, kTol);
    EXPECT_NEAR(other->transform().localPosition().x, 6.0f, kTol);
    Frames(30);
    EXPECT_EQ(other->transform().localPosition().x, 4.0f);
}

// --- completion steps that start and kill ------------------------------------

TEST_F(TweenFixture, ACompletionStepMayKillOrRestartTweensOnItsOwnTarget) {
    // Declared before it is assigned, so that the completion step can capture it by reference and
    // find the finished handle.
    rt::Tween first;
    first = Tweens::MoveLocal(*t, {1, 0, 0}, 2 * kFrame).OnComplete([&] {
        first.Kill();                   // itself, while completing
        EXPECT_EQ(Tweens::Kill(t), 1);  // and the other one on the target
        EXPECT_FALSE(Tweens::IsTweening(t));
        // Made in frame 2 during the tween phase, it counts time from frame 3 and ends in frame 4.
        Tweens::MoveLocal(*t, {1, 1, 0}, 2 * kFrame).OnComplete(Note("again"));
    });
    Tweens::Scale(*t, 5.0f, 1.0f).OnComplete(Note("scale"));
    Frames(2);
    EXPECT_EQ(t->localPosition(), glm::vec3(1, 0, 0));
    EXPECT_TRUE(Tweens::IsTweening(t));
    Frames(2);
    EXPECT_EQ(t->localPosition(), glm::vec3(1, 1, 0));
    EXPECT_EQ(journal, (Journal{"again@4"}));
    EXPECT_LT(t->localScale().x, 5.0f);  // killed, not completed
}

TEST_F(TweenFixture, AThrowingCompletionStepIsLoggedAndTheFrameGoesOn) {
    rt::LogCapture log;
    // It lasts one frame, so the throw comes in the same frame in which the call below is due.
    Tweens::MoveLocal(*t, {1, 0, 0}, kFrame).OnComplete([] { throw std::runtime_error("oops"); });
    Tweens::DelayedCall(0.0f, Note("after"), false);
    Frames(1);
    EXPECT_TRUE(log.Contains("oops"));
    EXPECT_EQ(journal, (Journal{"after@1"}));
}

// --- by target -------------------------------------------------------------------

TEST_F(TweenFixture, KillByTargetStopsOrCompletesOnlyThatTargetsTweens) {
    auto* other = world.CreateGameObject("Other");
    Tweens::MoveLocal(*t, {1, 0, 0}, 1.0f).OnComplete(Note("box"));
    Tweens::MoveLocal(other->transform(), {1, 0, 0}, 1.0f).OnComplete(Note("other"));
    Tweens::MoveLocal(other->transform(), {1, 0, 0}, 1.0f).SetId("named");
    Frames(6);
    glm::vec3 where = t->localPosition();
    EXPECT_EQ(Tweens::Kill(t), 1);
    EXPECT_EQ(Tweens::KillById("named"), 1);
    Frames(6);
    EXPECT_EQ(t->localPosition(), where);
    EXPECT_TRUE(journal.empty());
    // Killing with completion puts the target on its end value and runs the step at once, outside
    // any frame, so the entry carries the last frame, 12.
    EXPECT_EQ(Tweens::Kill(&other->transform(), true), 1);
    EXPECT_EQ(other->transform().localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(journal, (Journal{"other@12"}));
    EXPECT_EQ(Tweens::Kill(t), 0);
}

TEST_F(TweenFixture, RewindPutsTheStartBackAndPausesDelaysIncluded) {
    t->SetLocalPosition({1, 0, 0});
    rt::Tween move =
        Tweens::MoveLocal(*t, {3, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(Note("move"));
    Frames(15);
    // Rewinding puts back the start of x = 1 and leaves the tween alive but paused. The second
    // argument of IsTweening asks for playing tweens only, hence true and then false.
    EXPECT_EQ(Tweens::Rewind(t), 1);
    EXPECT_EQ(t->localPosition(), glm::vec3(1, 0, 0));
    EXPECT_TRUE(Tweens::IsTweening(t));
    EXPECT_FALSE(Tweens::IsTweening(t, true));
    Frames(40);
    EXPECT_EQ(t->localPosition(), glm::vec3(1, 0, 0));
    // Played again it repeats the same motion from the start it read.
    t->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(Tweens::Play(t), 1);
    // The start stays the 1 it read at first, so halfway is 1 + 2 * 0.5 = 2. Reading the moved
    // position, 0, again would give 1.5.
    Frames(15);
    EXPECT_NEAR(t->localPosition().x, 2.0f, kTol);

    // A tween in its delay starts its delay over.
    auto* group = world.CreateGameObject("G")->AddComponent<rt::CanvasGroup>();
    Tweens::Fade(*group, 0.0f, kFrame).SetDelay(0.1f).OnComplete(Note("fade"));
    // The delay is 6 frames. After 5 of them the rewind throws that time away, so the full 6 pass
    // again and the one-frame fade ends on the seventh.
    Frames(5);
    Tweens::Rewind(group);
    Tweens::Play(group);
    Frames(6);
    EXPECT_NEAR(group->alpha, 1.0f, kTol);
    Frames(1);
    EXPECT_EQ(group->alpha, 0.0f);

    // Finished tweens are gone: rewinding finds nothing and moves nothing.
    Frames(15);
    // Frames up to the end of the fade: 15 + 40 + 15 + 5 + 6 + 1 = 82. The move was played again
    // at frame 55 and needs its full 30, so 85.
    EXPECT_EQ(journal, (Journal{"fade@82", "move@85"}));
    EXPECT_EQ(Tweens::Rewind(t), 0);
    EXPECT_EQ(t->localPosition(), glm::vec3(3, 0, 0));
}

TEST_F(TweenFixture, RewindingAPunchMidwayRestoresTheScaleForTheNextPunch) {
    // The rectangle and its object's transform are one target.
    auto* rect = box->AddComponent<rt::RectTransform>();
    Tweens::PunchScale(*rect, {0.5f, 0.5f, 0.5f}, 0.25f, 10, 1.0f);
    Frames(4);
    EXPECT_GT(t->localScale().x, 1.1f);
    EXPECT_TRUE(Tweens::IsTweening(rect));
    EXPECT_EQ(Tweens::Rewind(rect), 1);
    EXPECT_EQ(t->localScale(), glm::vec3(1));
    // Four of the 5 frames of its first swing had brought the old punch to about 1.48. The new one
    // takes its start from the scale it finds, so without the rewind it would add to that and come
    // to rest there.
    Tweens::PunchScale(*rect, {0.5f, 0.5f, 0.5f}, 0.25f, 10, 1.0f);
    Frames(5);  // the top of the first swing, D / 3 in
    EXPECT_VEC3_NEAR(t->localScale(), glm::vec3(1.5f));
    Frames(10);
    EXPECT_EQ(t->localScale(), glm::vec3(1));
    // The rewound one waits paused, until its target goes.
    EXPECT_TRUE(Tweens::IsTweening(rect));
    EXPECT_FALSE(Tweens::IsTweening(rect, true));
    world.Destroy(box);
    Frames(2);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

// --- punch, jump, rotation ---------------------------------------------------

struct PunchCase {
    float duration;
    // Scales the swings below the start only: with 0.5 the offsets -0.8 and -0.4 become -0.4 and
    // -0.2, while 1.0 and 0.6 stay.
    float elasticity;
    std::vector<int> boundaryFrames;  // at 60 fps
    std::vector<float> offsets;       // of the punch, reached at each boundary
};

void PrintTo(const PunchCase& c, std::ostream* os) {
    *os << c.duration << " s, elasticity " << c.elasticity;
}

class PunchTable : public TweenFixture, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(PunchTable, ReachesEachSwingAtItsSegmentBoundary) {
    const PunchCase& c = GetParam();
    const glm::vec3 punch(0.5f, 0.25f, 0.0f);
    // A start other than 1 shows that the punch is added and not multiplied: the first top is 2 +
    // 0.5 on x.
    t->SetLocalScale({2, 2, 2});
    Tweens::PunchScale(*t, punch, c.duration, 10, c.elasticity);
    int frame = 0;
    for (size_t i = 0; i < c.boundaryFrames.size(); ++i) {
        // The table counts frames from the start of the punch, so only the difference is stepped.
        // For 0.5 s, 1 + 2 + 3 + 4 + 5 = 15 shares of 30 frames give 2 frames a share, hence steps
        // of 2, 4, 6, 8 and 10.
        Frames(c.boundaryFrames[i] - frame);
        frame = c.boundaryFrames[i];
        EXPECT_VEC3_NEAR(t->localScale(), glm::vec3(2) + punch * c.offsets[i]) << "segment " << i;
    }
    EXPECT_EQ(t->localScale(), glm::vec3(2));
    EXPECT_FALSE(Tweens::IsTweening(t));
}

// 0.5 s: N = 5 segments of 1/30, 2/30 ... 5/30 s, ending on frames 2, 6, 12, 20,
// 30; the swing shrinks by a fifth of the punch each time. 0.25 s: N = 2.
INSTANTIATE_TEST_SUITE_P(
    Segments, PunchTable,
    ::testing::Values(PunchCase{0.5f, 1.0f, {2, 6, 12, 20, 30}, {1.0f, -0.8f, 0.6f, -0.4f, 0.0f}},
                      PunchCase{0.5f, 0.5f, {2, 6, 12, 20, 30}, {1.0f, -0.4f, 0.6f, -0.2f, 0.0f}},
                      PunchCase{0.25f, 1.0f, {5, 15}, {1.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<PunchCase>& p) {
        // GoogleTest allows only letters, digits and underscores in these names and they must
        // differ, so 0.5 s is written as 500.
        return std::to_string(static_cast<int>(p.param.duration * 1000.0f)) + "msElasticity" +
               test_names::Hundredths(p.param.elasticity) + "pc";
    });

TEST_F(TweenFixture, EachPunchSwingEasesOutQuadFromTheLastOffset) {
    Tweens::PunchScale(*t, {1, 0, 0}, 0.5f);
    Frames(1);  // half of the first 1/30 s segment
    EXPECT_NEAR(t->localScale().x, 1.75f, kTol);
    // Frame 4 is 2 frames into the 4-frame second segment: 2 - 1.8 * 0.75 = 0.65.
    Frames(3);  // half of the second: from +1 towards -0.8
    EXPECT_NEAR(t->localScale().x, 1.0f + 1.0f + (-0.8f - 1.0f) * 0.75f, kTol);
}

struct JumpCase {
    Ease ease;
    int jumps;
    int frame;  // of a 1 s jump at 60 fps
    glm::vec3 expected;
};

void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << rt::EaseName(c.ease) << ", " << c.jumps << " jump(s), frame " << c.frame;
}

class JumpTable : public TweenFixture, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTable, RisesAndFallsOnTopOfTheGlideToTheEnd) {
    const JumpCase& c = GetParam();
    // The ease bends the time of the whole flight, glide and height alike. In the last table row
    // progress is 0.75: x = 4 * 0.75 = 3, the glide stands at -1.5, and halfway down the fall 3 *
    // 0.75 = 2.25 of height is left.
    Tweens::Jump(*t, {4, -2, 1}, 3.0f, c.jumps, 1.0f).SetEase(c.ease);
    Frames(c.frame);
    EXPECT_VEC3_NEAR(t->position(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, JumpTable,
    ::testing::Values(
        // One jump, unwarped: the top at the middle, three above the halfway line.
        JumpCase{Ease::Linear, 1, 30, {2, -1 + 3, 0.5f}},
        // A quarter in: halfway up the rise, OutQuad(0.5) of the height.
        JumpCase{Ease::Linear, 1, 15, {1, -0.5f + 2.25f, 0.25f}},
        JumpCase{Ease::Linear, 1, 60, {4, -2, 1}},
        // Two jumps: tops at a quarter and three quarters, a landing between.
        JumpCase{Ease::Linear, 2, 15, {1, -0.5f + 3, 0.25f}},
        JumpCase{Ease::Linear, 2, 30, {2, -1, 0.5f}},
        // The default OutQuad warp: half the time is three quarters of the flight.
        JumpCase{Ease::OutQuad, 1, 30, {3, -1.5f + 2.25f, 0.75f}}),
    [](const ::testing::TestParamInfo<JumpCase>& p) {
        return std::string(rt::EaseName(p.param.ease)) + std::to_string(p.param.jumps) +
               "JumpsAtFrame" + std::to_string(p.param.frame);
    });

float Wrapped(float degrees) {
    // fmod keeps the sign of its input, so -5 stays -5 and needs a full turn added to become 355.
    // Angles that differ by a turn then compare equal.
    float w = std::fmod(degrees, 360.0f);
    return w < 0 ? w + 360.0f : w;
}

TEST_F(TweenFixture, RotationGoesTheShortWayRoundOnEachAxis) {
    t->SetLocalEulerAngles({10, 90, 350});
    // On x the plain difference is 340, which becomes -20; a quarter of the time gives 10 - 5 = 5.
    // On y, 180 * 0.25 = 45 gives 135.
    Tweens::RotateLocal(*t, {350, 270, 10}, 1.0f).SetEase(Ease::Linear);
    Frames(15);
    glm::vec3 quarter = t->localEulerAngles();
    EXPECT_NEAR(Wrapped(quarter.x), 5.0f, kTol);    // 10 -> 350 goes -20
    EXPECT_NEAR(Wrapped(quarter.y), 135.0f, kTol);  // exactly 180: not wrapped
    EXPECT_NEAR(Wrapped(quarter.z), 355.0f, kTol);  // 350 -> 10 goes +20
    Frames(45);
    EXPECT_EQ(t->localEulerAngles(), glm::vec3(350, 270, 10));
}

// --- sequences -------------------------------------------------------------------

TEST_F(TweenFixture, SequencePlacesTweensAndCallbacksOnOneTimeline) {
    auto* group = box->AddComponent<rt::CanvasGroup>();
    // Append puts a step at the end of the timeline, Join beside the tween appended last, and
    // Insert at a time of its own, so order in the chain is not order in time. The join ends
    // earlier than the move and leaves the end at 0.1.
    Tweens::NewSequence()
        .Append(Tweens::MoveLocal(*t, {1, 0, 0}, 0.1f).OnComplete(Note("move")))  // 0 .. 0.1
        .Join(Tweens::Scale(*t, 2.0f, 0.05f).OnComplete(Note("scale")))           // 0 .. 0.05
        .AppendInterval(0.1f)                                                     // .. 0.2
        .AppendCallback(Note("callback"))                                         // 0.2
        .Insert(0.15f, Tweens::Fade(*group, 0.0f, 0.05f).OnComplete(Note("fade")))
        .InsertCallback(0.0f, Note("begin"))
        .OnComplete(Note("sequence"));
    Frames(8);
    EXPECT_EQ(group->alpha, 1.0f);
    group->alpha = 0.5f;  // the fade starts at 0.15 s, frame 9, and reads this
    Frames(1);
    EXPECT_NEAR(group->alpha, 0.5f, kTol);
    Frames(1);  // a third in, OutQuad: 5/9 of the way
    EXPECT_NEAR(group->alpha, 0.5f - 0.5f * 5.0f / 9.0f, kTol);
    Frames(11);
    // Three entries share frame 12, or 0.2 s: the fade ends first, then the callback runs, and the
    // sequence completes last.
    EXPECT_EQ(journal,
              (Journal{"begin@1", "scale@3", "move@6", "fade@12", "callback@12", "sequence@12"}));
    EXPECT_EQ(t->localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(t->localScale(), glm::vec3(2));
    EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(TweenFixture, ASequencedTweenReadsItsStartWhenItsTurnComes) {
    // A hop: up to a lifted midpoint, then on to the end, 15 frames each.
    const glm::vec3 mid(1, 0, -0.5f), end(2, 0, 0);
    Tweens::NewSequence()
        .Append(Tweens::Move(*t, mid, 0.25f).SetEase(Ease::InQuad))
        .Append(Tweens::Move(*t, end, 0.25f).SetEase(Ease::OutQuad));
    Frames(9);  // 0.6 of the first leg, InQuad: 0.36 of the way
    EXPECT_VEC3_NEAR(t->position(), mid * 0.36f);
    Frames(6);
    EXPECT_VEC3_NEAR(t->position(), mid);
    Frames(6);  // 0.4 of the second leg, OutQuad: 0.64 of the way from the midpoint
    EXPECT_VEC3_NEAR(t->position(), mid + (end - mid) * 0.64f);
    Frames(9);
    EXPECT_EQ(t->position(), end);
}

TEST_F(TweenFixture, ASequenceIsLinearUnlessEasedAndFoundByItsTweensTargets) {
    Tweens::NewSequence()
        .Append(Tweens::MoveLocal(*t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .SetEase(Ease::InQuad);
    // InQuad turns half the time into a quarter, 0.5 * 0.5, and the linear tween inside passes it
    // on unchanged.
    Frames(30);
    EXPECT_NEAR(t->localPosition().x, 0.25f, kTol);
    EXPECT_TRUE(Tweens::IsTweening(t));
    // The sequence is found through its tween and counts as one. Completing it takes the tween
    // inside to its end as well.
    EXPECT_EQ(Tweens::Kill(t, true), 1);
    EXPECT_EQ(t->localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST_F(TweenFixture, ASequenceEndsQuietlyWhenItsTargetsAreGone) {
    rt::LogCapture log;
    auto seq = Tweens::NewSequence()
                   .Append(Tweens::MoveLocal(*t, {1, 0, 0}, 0.2f))
                   .AppendCallback(Note("callback"))
                   .OnComplete(Note("sequence"));
    Frames(2);
    // Too late to add once it has begun.
    seq.Append(Tweens::Scale(*t, 2.0f, 0.1f));
    EXPECT_TRUE(log.Contains("already started"));
    world.Destroy(box);
    Frames(20);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenFixture, RewindingASequenceRestoresTheEarliestStart) {
    t->SetLocalPosition({5, 0, 0});
    Tweens::NewSequence()
        .Append(Tweens::MoveLocal(*t, {6, 0, 0}, 0.1f))
        .Append(Tweens::MoveLocal(*t, {7, 0, 0}, 0.1f))
        .AppendCallback(Note("end"));
    // Frame 9 is in the middle of the second move, whose own start was 6. The rewind has to go
    // back past it to 5.
    Frames(9);
    EXPECT_EQ(Tweens::Rewind(t), 1);
    EXPECT_EQ(t->localPosition(), glm::vec3(5, 0, 0));
    Tweens::Play(t);
    Frames(12);
    EXPECT_EQ(t->localPosition(), glm::vec3(7, 0, 0));
    EXPECT_EQ(journal, (Journal{"end@21"}));
}

// --- delayed and repeating calls ------------------------------------------------

TEST_F(TweenFixture, DelayedCallsKeepTheirClock) {
    // At half speed 0.2 s take 12 frames of real time but 24 of game time. A delay of 0 still
    // waits for the next step and does not run inside the call.
    world.clock().timeScale = 0.5f;
    Tweens::DelayedCall(0.2f, Note("real"), true);
    Tweens::DelayedCall(0.2f, Note("game"), false);
    Tweens::DelayedCall(0.0f, Note("now"), false);
    Frames(30);
    EXPECT_EQ(journal, (Journal{"now@1", "real@12", "game@24"}));
}

TEST_F(TweenFixture, DelayedCallsEndQuietlyWithTheirOwnerAndCanBeKilledByIt) {
    auto* owner = box->AddComponent<Starter>();
    Tweens::DelayedCall(0.1f, Note("owned"), true).SetOwner(*owner);
    Tweens::DelayedCall(0.1f, Note("killed"), true).SetOwner(*box);
    Tweens::DelayedCall(0.1f, Note("free"), true);
    // Matches the owner that was set and no more: the call owned by a component on the same object
    // is not counted.
    EXPECT_EQ(Tweens::Kill(box), 1);
    Frames(2);
    world.Destroy(owner);
    Frames(10);
    EXPECT_EQ(journal, (Journal{"free@6"}));
}

TEST_F(TweenFixture, RepeatingCallsRunFirstAfterTheDelayThenEveryInterval) {
    std::vector<int64_t> game, real;
    Tweens::RepeatingCall(
        0.1f, 1.0f, [&] { game.push_back(Frame()); }, false);
    rt::Tween realCall = Tweens::RepeatingCall(
        0.1f, 1.0f, [&] { real.push_back(Frame()); }, true);
    Frames(126);
    EXPECT_EQ(game, (std::vector<int64_t>{6, 66, 126}));
    // Game time stands still with the time scale at 0; real time does not.
    world.clock().timeScale = 0.0f;
    // The stop costs the game call 60 frames, so after 126 its next time is 246 instead of 186.
    Frames(60);
    world.clock().timeScale = 1.0f;
    Frames(60);
    EXPECT_EQ(game, (std::vector<int64_t>{6, 66, 126, 246}));
    EXPECT_EQ(real, (std::vector<int64_t>{6, 66, 126, 186, 246}));
    realCall.Kill();
    Frames(60);
    EXPECT_EQ(real.size(), 5u);
    EXPECT_EQ(game.size(), 5u);
}

TEST_F(TweenFixture, ARepeatingCallStopsWithItsOwner) {
    int calls = 0;
    auto* owner = box->AddComponent<Starter>();
    // Due times count from the end of the delay and not from the first run, which came on frame 1;
    // otherwise the second call would be on frame 4.
    Tweens::RepeatingCall(
        0.0f, 0.05f, [&] { ++calls; }, false)
        .SetOwner(*owner);
    Frames(6);
    EXPECT_EQ(calls, 3);  // frames 1, 3, 6: 0, 0.05 (frame 3), 0.1 (frame 6)
    world.Destroy(box);
    Frames(10);
    EXPECT_EQ(calls, 3);
}

// --- hierarchy query -------------------------------------------------------------

TEST_F(TweenFixture, TheBoardIsTweeningWhileAnythingInItMoves) {
    auto* board = world.CreateGameObject("Board");
    auto* tile = world.CreateGameObject("Tile", &board->transform());
    auto* tileOwner = tile->AddComponent<Starter>();
    EXPECT_FALSE(Tweens::IsTweeningInHierarchy(*board));
    Tweens::Move(*t, {1, 0, 0}, 0.1f);  // not on the board
    EXPECT_FALSE(Tweens::IsTweeningInHierarchy(*board));

    Tweens::Move(tile->transform(), {1, 0, 0}, 0.1f);
    EXPECT_TRUE(Tweens::IsTweeningInHierarchy(*board));
    EXPECT_TRUE(Tweens::IsTweeningInHierarchy(*tile));
    EXPECT_TRUE(Tweens::IsTweeningInHierarchy(*box));
    Frames(6);
    EXPECT_FALSE(Tweens::IsTweeningInHierarchy(*board));

    // A pending call owned on the board counts; a repeating one never ends, so not.
    Tweens::RepeatingCall(
        0.0f, 1.0f, [] {}, false)
        .SetOwner(*tileOwner);
    EXPECT_FALSE(Tweens::IsTweeningInHierarchy(*board));
    Tweens::DelayedCall(
        0.1f, [] {}, false)
        .SetOwner(*tileOwner);
    EXPECT_TRUE(Tweens::IsTweeningInHierarchy(*board));
    Frames(6);
    EXPECT_FALSE(Tweens::IsTweeningInHierarchy(*board));

    // So does a sequence with a tween on the board; not once it is paused.
    Tweens::NewSequence().AppendInterval(0.1f).Append(Tweens::Scale(tile->transform(), 2, 0.1f));
    // True although the sequence is still in its opening interval and the tile's tween has not
    // begun.
    EXPECT_TRUE(Tweens::IsTweeningInHierarchy(*board));
    Tweens::Rewind(&tile->transform());
    EXPECT_FALSE(Tweens::IsTweeningInHierarchy(*board));
}

}  // namespace
