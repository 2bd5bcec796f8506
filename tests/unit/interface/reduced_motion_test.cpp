// Reduced motion: asked for by the system (the screen's flag a front-end sets)
// or by the player (the record's choice), read live.
#include "foundation/helpers/reduced_motion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "gameflow/game_manager.hpp"
#include "interface/show_combo.hpp"
#include "interface/taps_left_update.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/trail_renderer.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/score_manager.hpp"
#include "rules/tap_manager.hpp"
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

// What a stretch of play showed, frame by frame: a refused tap on the biggest
// tile, then taps that merge, fall and cascade.
struct Seen {
    bool trail = false;      // a tile's trail drawn behind it
    bool burst = false;      // a tapped tile's motes in the list
    bool spray = false;      // the energy's sparks in the list
    bool shake = false;      // the refused tile moved off its place
    bool tint = false;       // the refused tile's number took another ink
    bool punch = false;      // the taps counter scaled
    bool rise = false;       // a combo label moved up
    bool fade = false;       // a combo label was see-through
    bool label = false;      // a combo label showed at all
    bool countRight = true;  // the counter says the tap handler's energy after each tap
};

class ReducedMotionEffects : public ReducedMotionGame {
  protected:
    void Look(Seen& seen, std::map<const rt::GameObject*, float>& labelsAt) {
        rt::BuildDrawList(world_, list_);
        for (const rt::DrawCommand& c : list_.commands) {
            if (c.kind != rt::DrawCommand::Kind::Image) continue;
            seen.burst = seen.burst || c.texture == "disc";
            seen.spray = seen.spray || c.texture == "spark";
        }
        for (const rt::TrailRenderer* trail : world_.FindObjectsOfType<rt::TrailRenderer>()) {
            if (trail->gameObject().activeInHierarchy() && trail->points.size() >= 2)
                seen.trail = true;
        }
        const auto* counter = world_.FindObjectOfType<tilerise::TapsLeftUpdate>();
        if (counter != nullptr && counter->energyRT != nullptr &&
            std::abs(counter->energyRT->transform().localScale().x - 1.0f) > 1e-3f)
            seen.punch = true;
        for (const rt::GameObject* go :
             world_.FindObjectOfType<tilerise::ShowCombo>()->comboObjects) {
            if (!go->activeInHierarchy()) {
                labelsAt.erase(go);
                continue;
            }
            seen.label = true;
            // The rise keeps below the tile above, so on a crowded board it can
            // be short: a label that moves at all, or has a move under way, rises.
            const auto* rect = go->GetComponent<rt::RectTransform>();
            const float y = rect->position().y;
            auto [at, first] = labelsAt.emplace(go, y);
            if ((!first && std::abs(at->second - y) > 0.5f) || rt::Tweens::IsTweening(*rect))
                seen.rise = true;
            if (rt::CanvasGroup::EffectiveAlpha(*go) < 0.99f) seen.fade = true;
        }
    }

    Seen Play(bool reduced) {
        Ask(reduced, false);
        Seen seen;
        std::map<const rt::GameObject*, float> labelsAt;
        game_.Settle();

        // A tap the rules refuse: on a tile of the board's biggest number.
        tilerise::GridNode* refused = nullptr;
        int biggest = 0;
        for (auto* node : tilerise::GridManager::instance()->Nodes) {
            if (node->GetTile() != nullptr && node->GetTile()->Number > biggest) {
                biggest = node->GetTile()->Number;
                refused = node;
            }
        }
        EXPECT_NE(refused, nullptr);
        if (refused == nullptr) return seen;
        tilerise::Tile* tile = refused->GetTile();
        const glm::vec3 rest = tile->transform().position();
        const glm::vec4 ink = tile->Label->color;
        rt::RaycastHit hit;
        hit.collider = refused->boxCollider;
        tilerise::TapManager::instance()->CheckTap(hit);
        for (int i = 0; i < 30; ++i) {
            seen.tint = seen.tint || tile->Label->color != ink;
            world_.Step(tilerise_support::GameHarness::kFrame);
            seen.shake = seen.shake || glm::length(tile->transform().position() - rest) > 1e-3f;
            Look(seen, labelsAt);
        }
        EXPECT_EQ(tile->Label->color, ink) << "the refusal's answer ends where it began";

        std::mt19937 choose(3);
        for (int tap = 0; tap < 12; ++tap) {
            // Taps with energy left: the counter then has a count to show.
            if (tilerise::TapManager::instance()->EnergyLeft() <= 0) break;
            if (!game_.TapSomething(choose)) break;
            game_.Settle([&] { Look(seen, labelsAt); });
            // Each merge's energy has had time to reach the counter.
            for (int i = 0; i < 45; ++i) {
                world_.Step(tilerise_support::GameHarness::kFrame);
                Look(seen, labelsAt);
            }
            const auto* counter = world_.FindObjectOfType<tilerise::TapsLeftUpdate>();
            const int energy = tilerise::TapManager::instance()->EnergyLeft();
            if (energy >= 0 && counter->GetComponent<rt::UiText>()->text !=
                                   tilerise::TapsLeftUpdate::Format(energy))
                seen.countRight = false;
        }
        return seen;
    }

    rt::DrawList list_;
};

// The choice may change at any moment, by either asker: the tiles' trails
// follow it at the next frame, both ways, without a tile looking for itself.
TEST_F(ReducedMotionEffects, TheTilesTrailsFollowTheChoiceAtTheNextFrame) {
    Ask(false, false);
    game_.Settle();
    const auto trailsShown = [&] {
        int shown = 0;
        for (const rt::TrailRenderer* trail : world_.FindObjectsOfType<rt::TrailRenderer>())
            shown += trail->gameObject().activeInHierarchy() ? 1 : 0;
        return shown;
    };
    const int inFullMotion = trailsShown();
    ASSERT_GT(inFullMotion, 0) << "the tiles in play keep their short trails in full motion";
    for (const bool system : {true, false}) {
        Ask(system, !system);
        world_.Step(tilerise_support::GameHarness::kFrame);
        EXPECT_EQ(trailsShown(), 0) << (system ? "the system" : "the player") << " asked";
        Ask(false, false);
        world_.Step(tilerise_support::GameHarness::kFrame);
        EXPECT_EQ(trailsShown(), inFullMotion) << "the trails come back with full motion";
    }
}

struct Effect {
    const char* name;
    bool Seen::*shown;
};

class ReducedMotionDrops : public ReducedMotionEffects,
                           public ::testing::WithParamInterface<Effect> {};

TEST_P(ReducedMotionDrops, TheEffectShowsInFullMotionOnly) {
    const Effect& effect = GetParam();
    EXPECT_TRUE(Play(false).*effect.shown) << effect.name << " missing in full motion";
}

TEST_P(ReducedMotionDrops, ReducedMotionLeavesTheEffectOut) {
    const Effect& effect = GetParam();
    EXPECT_FALSE(Play(true).*effect.shown) << effect.name << " shown in reduced motion";
}

INSTANTIATE_TEST_SUITE_P(
    Effects, ReducedMotionDrops,
    ::testing::Values(Effect{"Trail", &Seen::trail}, Effect{"Burst", &Seen::burst},
                      Effect{"Spray", &Seen::spray}, Effect{"Shake", &Seen::shake},
                      Effect{"CounterPunch", &Seen::punch}, Effect{"LabelRise", &Seen::rise}),
    [](const auto& p) { return std::string(p.param.name); });

// What stays: the refusal still answers, combo labels still show (fading where
// they stood), and the energy still reaches the counter.
TEST_F(ReducedMotionEffects, TheAnswersStayWithoutTheMovement) {
    const Seen seen = Play(true);
    EXPECT_TRUE(seen.tint) << "a refused tap must still answer";
    EXPECT_TRUE(seen.label);
    EXPECT_TRUE(seen.fade) << "combo labels fade out in place";
    EXPECT_TRUE(seen.countRight);
}

TEST_F(ReducedMotionEffects, FullMotionKeepsItsOwnAnswers) {
    const Seen seen = Play(false);
    EXPECT_FALSE(seen.tint);
    EXPECT_TRUE(seen.label);
    EXPECT_TRUE(seen.countRight);
}

}  // namespace
