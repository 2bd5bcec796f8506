/*
 * Steps a world in fixed sixtieth-of-a-second frames and checks on which frame each coroutine
 * resumes. Runner's coroutines write "what@frame" lines into a journal the fixture owns; a test
 * starts them with StartCoroutine, steps the world and compares the journal. Frame 0 is the time
 * before the first step. The journal pointer has to be set before a coroutine that notes something
 * is started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/sequence/sequence.hpp"
#include "platform/time/time.hpp"

namespace {

using Journal = std::vector<std::string>;
constexpr double kFrame = 1.0 / 60.0;

class Runner : public rt::Component {
  public:
    Journal* journal = nullptr;

    // The frame number comes from the static rt::Time, so it is the current world's count. The
    // journal is dereferenced without a null check.
    void Note(const std::string& what) {
        journal->push_back(what + "@" + std::to_string(rt::Time::frameCount()));
    }

    // The tag is taken by value because a coroutine copies its parameters into its own frame; a
    // reference to the caller's temporary would dangle after the first wait.
    rt::Sequence WaitGame(float seconds, std::string tag) {
        Note(tag + ".begin");
        co_await rt::Wait(seconds);
        Note(tag + ".end");
    }
    rt::Sequence WaitReal(float seconds, std::string tag) {
        Note(tag + ".begin");
        co_await rt::WaitRealtime(seconds);
        Note(tag + ".end");
    }
    // Waits before it notes, so starting it writes nothing: with n = 2 from frame 0 the notes fall
    // on frames 1 and 2.
    rt::Sequence Frames(int n, std::string tag) {
        for (int i = 0; i < n; ++i) {
            co_await rt::NextFrame();
            Note(tag + ".frame");
        }
    }
    // Ends without suspending. The co_return is what makes this function a coroutine at all.
    rt::Sequence Immediate(std::string tag) {
        Note(tag + ".ran");
        co_return;
    }
    rt::Sequence Parent() {
        Note("parent.begin");
        co_await Immediate("child0");
        Note("parent.after0");
        co_await WaitGame(0.05f, "child1");
        Note("parent.after1");
    }
    // The wait comes first so that the throw happens on a resume inside Step, not inside
    // StartCoroutine.
    rt::Sequence Throws() {
        co_await rt::NextFrame();
        throw std::runtime_error("sequence failed");
    }
};

// Members are destroyed in reverse order, so the journal outlives the world and the runner that
// points to it.
struct SequenceFixture : ::testing::Test {
    Journal journal;
    rt::World world;
    Runner* runner = nullptr;

    void SetUp() override {
        world.Build([&] {
            runner = world.CreateGameObject("Runner")->AddComponent<Runner>();
            runner->journal = &journal;
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kFrame);
    }
};

TEST_F(SequenceFixture, StartingRunsTheFirstStepAtOnce) {
    runner->StartCoroutine(runner->WaitGame(1.0f, "w"));
    EXPECT_EQ(journal, (Journal{"w.begin@0"}));
}

TEST_F(SequenceFixture, GameTimeWaitEndsOnTheFirstFrameThatReachesIt) {
    // 0.3 s at 60 fps is 18 frames after the frame the wait began in.
    struct Case {
        float seconds;
        int64_t endFrame;
    };
    // 0.31 s is 18.6 frames and rounds up to 19; a zero wait still costs one frame. The 25 steps
    // below cover the longest case.
    for (Case c : {Case{0.3f, 18}, Case{0.0f, 1}, Case{1.0f / 60.0f, 1}, Case{0.31f, 19}}) {
        journal.clear();
        // A new world for each case restarts the frame count at 0, so endFrame can be compared
        // directly.
        rt::World w;
        Runner* r = nullptr;
        w.Build([&] {
            r = w.CreateGameObject("R")->AddComponent<Runner>();
            r->journal = &journal;
        });
        r->StartCoroutine(r->WaitGame(c.seconds, "w"));
        for (int i = 0; i < 25; ++i)
            w.Step(kFrame);
        EXPECT_EQ(journal.back(), "w.end@" + std::to_string(c.endFrame)) << c.seconds;
    }
}

TEST_F(SequenceFixture, TimeScaleZeroHoldsGameWaitsButNotRealTimeWaits) {
    world.clock().timeScale = 0.0f;
    runner->StartCoroutine(runner->WaitGame(0.1f, "game"));
    runner->StartCoroutine(runner->WaitReal(0.1f, "real"));
    Frames(30);
    // 0.1 s of real time is 6 frames, while the game wait has gained nothing in all 30.
    EXPECT_EQ(journal, (Journal{"game.begin@0", "real.begin@0", "real.end@6"}));
    world.clock().timeScale = 2.0f;
    Frames(3);
    // At double speed each frame adds 2/60 s, so the full 0.1 s passes in 3 frames: 30 + 3 = 33.
    EXPECT_EQ(journal.back(), "game.end@33");
}

TEST_F(SequenceFixture, AwaitingAnotherSequenceResumesWhenItEnds) {
    runner->StartCoroutine(runner->Parent());
    EXPECT_EQ(journal,
              (Journal{"parent.begin@0", "child0.ran@0", "parent.after0@0", "child1.begin@0"}));
    // 0.05 s is 3 frames, and the parent resumes in the same frame its child ends, not one later.
    Frames(3);
    EXPECT_EQ(journal.back(), "parent.after1@3");
    EXPECT_EQ(journal[journal.size() - 2], "child1.end@3");
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST_F(SequenceFixture, EarlierStartedResumeFirstAndNextFrameWaitsOneFrame) {
    runner->StartCoroutine(runner->Frames(2, "a"));
    runner->StartCoroutine(runner->Frames(2, "b"));
    Frames(2);
    EXPECT_EQ(journal, (Journal{"a.frame@1", "b.frame@1", "a.frame@2", "b.frame@2"}));
}

TEST_F(SequenceFixture, DeactivatingTheObjectEndsItsSequencesButDisablingTheComponentDoesNot) {
    runner->StartCoroutine(runner->Frames(5, "a"));
    Frames(1);
    runner->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(journal.back(), "a.frame@2");
    runner->SetEnabled(true);
    runner->gameObject().SetActive(false);
    // Waking the object does not bring back the sequence that its deactivation ended.
    runner->gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(journal.back(), "a.frame@2");
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST_F(SequenceFixture, DestroyingTheComponentEndsItsSequences) {
    runner->StartCoroutine(runner->Frames(5, "a"));
    // Destruction waits for the frame's end, so the sequence still gets its resume on frame 1.
    world.Destroy(&runner->gameObject());
    Frames(3);
    EXPECT_EQ(journal, (Journal{"a.frame@1"}));
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST_F(SequenceFixture, StopCoroutineAndInactiveStart) {
    rt::SequenceId id = runner->StartCoroutine(runner->Frames(5, "a"));
    EXPECT_TRUE(runner->IsCoroutineRunning(id));
    runner->StopCoroutine(id);
    EXPECT_FALSE(runner->IsCoroutineRunning(id));
    runner->gameObject().SetActive(false);
    rt::LogCapture log;
    // An id of 0 means nothing was started.
    EXPECT_EQ(runner->StartCoroutine(runner->Frames(1, "b")), 0u);
    EXPECT_TRUE(log.Contains("inactive"));
    Frames(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SequenceFixture, AnExceptionEndsTheSequenceWithALogLine) {
    rt::LogCapture log;
    runner->StartCoroutine(runner->Throws());
    // The first frame throws; the second shows that the world goes on stepping afterwards.
    Frames(2);
    EXPECT_TRUE(log.Contains("sequence failed"));
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

}  // namespace
