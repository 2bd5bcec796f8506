// Reduced motion: asked for by the system (the screen's flag a front-end sets)
// or by the player (the record's choice), read live.
#include "foundation/helpers/reduced_motion.hpp"

#include <gtest/gtest.h>

#include "gameflow/game_manager.hpp"
#include "platform/core/world.hpp"
#include "support/game_harness.hpp"

namespace {

class ReducedMotionGame : public ::testing::Test {
  protected:
    tilerise_support::GameHarness game_{"motion", {540, 960, 160.0f, 60, {0, 0, 540, 960}}};
    rt::World& world_ = game_.world;

    void Ask(bool system, bool player) {
        world_.screen().reducedMotion = system;
        tilerise::GameManager::instance()->Progress.reducedMotion = player;
    }
};

struct Asked {
    const char* name;
    bool system;
    bool player;
    bool reduced;
};

class ReducedMotionSwitch : public ReducedMotionGame,
                            public ::testing::WithParamInterface<Asked> {};

TEST_P(ReducedMotionSwitch, EitherTheSystemOrThePlayerAsksForIt) {
    const Asked& asked = GetParam();
    Ask(asked.system, asked.player);
    EXPECT_EQ(tilerise::ReducedMotion(), asked.reduced);
    EXPECT_FLOAT_EQ(tilerise::MoveTime(0.4f),
                    asked.reduced ? 0.4f * tilerise::kReducedMotionPace : 0.4f);
}

INSTANTIATE_TEST_SUITE_P(Asked, ReducedMotionSwitch,
                         ::testing::Values(Asked{"Nobody", false, false, false},
                                           Asked{"System", true, false, true},
                                           Asked{"Player", false, true, true},
                                           Asked{"Both", true, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReducedMotionGame, ThePlayersToggleAppliesAtOnce) {
    Ask(false, false);
    ASSERT_FALSE(tilerise::ReducedMotion());
    tilerise::GameManager::instance()->Progress.reducedMotion = true;
    EXPECT_TRUE(tilerise::ReducedMotion());
    game_.world.Step(tilerise_support::GameHarness::kFrame);
    tilerise::GameManager::instance()->Progress.reducedMotion = false;
    EXPECT_FALSE(tilerise::ReducedMotion());
}

}  // namespace
