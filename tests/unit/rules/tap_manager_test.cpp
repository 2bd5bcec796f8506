#include <glm/geometric.hpp>

#include "platform/tween/tweens.hpp"
#include "rules_fixture.hpp"

namespace rules_test {
namespace {

class TapManagerTest : public RulesTest {
  protected:
    void StartRun(int energy) {
        Messenger::Broadcast(Message::OnEnergyUpdate, energy);
        broadcasts.clear();
        haptics->Clear();
    }

    // A run with `energy` taps on a 3 x 3 board of these rows (top first), with
    // no settling loop to answer a merge, and the biggest number so far put at
    // 20 so that no raise here announces a new one.
    void StartOn(const std::vector<std::vector<int>>& rows, int energy, bool tutorialDone = true) {
        BuildScene(3, 3);
        SilenceGrid();
        spawn->BiggestNumber = 20;
        SetBoard(rows);
        game->Progress.tutorialDone = tutorialDone;
        StartRun(energy);
    }
};

// A refused tap costs nothing and announces nothing; one on a tile answers
// with a light pulse and a shake of that tile, so the game never seems frozen.
TEST_F(TapManagerTest, RefusedTapsCostNothingAndSayNothing) {
    StartOn({{1, 2, 7}, {6, 7, 2}, {1, 0, 3}}, 5, /*tutorialDone=*/false);

    struct Case {
        const char* what;
        rt::RaycastHit hit;
        bool onATile;
    };
    const Case cases[] = {
        {"a miss", rt::RaycastHit{}, false},
        {"a node without a tile", HitOn(At(1, 2)), false},
        {"the biggest number", HitOn(At(2, 0)), true},
        {"the biggest number, shared", HitOn(At(1, 1)), true},
        {"a 2 during the tutorial", HitOn(At(1, 0)), true},
        {"a 6 during the tutorial", HitOn(At(0, 1)), true},
    };
    for (const Case& c : cases) {
        haptics->Clear();
        tap->CheckTap(c.hit);
        EXPECT_EQ(tap->EnergyLeft(), 5) << c.what;
        EXPECT_TRUE(broadcasts.empty()) << c.what;
        EXPECT_EQ(haptics->Pulses(),
                  c.onATile ? std::vector<rt::HapticStrength>{rt::HapticStrength::Light}
                            : std::vector<rt::HapticStrength>{})
            << c.what;
        Seconds(0.5);  // let a shake end before the next case
    }

    // The same 2 counts once the tutorial is done; a 3 counts during it.
    tap->CheckTap(HitOn(At(2, 2)));
    EXPECT_EQ(tap->EnergyLeft(), 4);
    game->Progress.tutorialDone = true;
    tap->CheckTap(HitOn(At(2, 1)));
    EXPECT_EQ(tap->EnergyLeft(), 3);
}

// Where a tile is drawn, frame by frame, for the shake's length and a little more.
struct Path {
    float furthest = 0.0f;  // sideways from its rest position
    glm::vec3 last{0.0f};
};

class TapShakeTest : public TapManagerTest {
  protected:
    Path Follow(const Tile& tile, glm::vec3 rest) {
        Path path;
        for (int i = 0; i < static_cast<int>((Tile::kShakeTime + 0.2) / kFrame); ++i) {
            Frames(1);
            const glm::vec3 now = tile.transform().position();
            path.furthest = std::max(path.furthest, glm::length(now - rest));
            path.last = now;
        }
        return path;
    }
};

TEST_F(TapShakeTest, ARefusedTileShakesAndComesBackAnAcceptedOneDoesNot) {
    StartOn({{1, 2, 7}, {5, 3, 2}, {1, 2, 3}}, 5);

    struct Case {
        const char* what;
        int column, row;
        bool refused;
    };
    const Case cases[] = {
        {"the biggest number", 2, 0, true},
        {"a tile it accepts", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        haptics->Clear();
        GridNode* node = At(c.column, c.row);
        const Tile& tile = *node->GetTile();
        const glm::vec3 rest = tile.transform().position();
        tap->CheckTap(HitOn(node));
        EXPECT_EQ(haptics->Pulses(), (std::vector<rt::HapticStrength>{rt::HapticStrength::Light}));
        const Path path = Follow(tile, rest);
        if (c.refused) {
            EXPECT_GT(path.furthest, Tile::kShakeDistance * 0.5f);
            EXPECT_LE(path.furthest, Tile::kShakeDistance + 1e-4f);
        } else {
            EXPECT_EQ(path.furthest, 0.0f);
        }
        EXPECT_NEAR(glm::length(path.last - rest), 0.0f, 1e-5f) << "back at rest";
    }
}

// A tap accepted while another tile still shakes puts that tile back at once:
// the moves that follow must not meet a shake that ends at the old place.
TEST_F(TapShakeTest, AnAcceptedTapSettlesAShakeStillRunning) {
    StartOn({{1, 2, 7}, {5, 3, 2}, {1, 2, 3}}, 5);

    const Tile& shaken = *At(2, 0)->GetTile();
    const glm::vec3 rest = shaken.transform().position();
    tap->CheckTap(HitOn(At(2, 0)));
    Frames(3);
    ASSERT_GT(glm::length(shaken.transform().position() - rest), 0.0f);
    tap->CheckTap(HitOn(At(1, 1)));
    EXPECT_EQ(shaken.transform().position(), rest);
    EXPECT_FALSE(rt::Tweens::IsTweening(rt::TweenTarget(shaken.transform())));
}

TEST_F(TapManagerTest, AcceptedTapSpendsOneUnitAndAnnouncesInOrder) {
    StartOn({{1, 2, 7}, {5, 3, 2}, {1, 2, 3}}, 5);

    GridNode* tapped = At(1, 1);
    tap->CheckTap(HitOn(tapped));

    // The tap's three announcements, with merge resolution's answer to the
    // middle one (the tap merged nothing, so the taps left are re-announced).
    EXPECT_EQ(Names({"OnTapUpdate", "OnGridUpdate", "OnUpdateColliders"}),
              (std::vector<std::string>{"OnTapUpdate", "OnGridUpdate", "OnTapUpdate",
                                        "OnUpdateColliders"}));
    EXPECT_EQ(ArgsOf("OnTapUpdate").front(), nlohmann::ordered_json::array({4}));
    EXPECT_EQ(ArgsOf("OnGridUpdate").front(),
              nlohmann::ordered_json::parse(R"([{"node":[0,0]},4])"));
    EXPECT_EQ(tap->EnergyLeft(), 4);
    EXPECT_EQ(tapped->GetTile()->Number, 4);
    EXPECT_EQ(haptics->Pulses(), (std::vector<rt::HapticStrength>{rt::HapticStrength::Light}));
}

TEST_F(TapManagerTest, LastUnitWithoutMergeOpensTheLoseScreenOnce) {
    StartOn({{1, 2, 7}, {5, 3, 2}, {1, 2, 3}}, 1);

    tap->CheckTap(HitOn(At(1, 1)));
    Seconds(1.0);
    EXPECT_EQ(screens, (std::vector<GUIScreenType>{GUIScreenType::GameoverLose}));
    EXPECT_EQ(tap->EnergyLeft(), 0);
    EXPECT_FALSE(tap->messageFromHere);
    EXPECT_EQ(ArgsOf("OnTapUpdate"),
              (std::vector<nlohmann::ordered_json>{nlohmann::ordered_json::array({0}),
                                                   nlohmann::ordered_json::array({0})}));
}

TEST_F(TapManagerTest, LastUnitThatMergesKeepsTheRunWhenTheRewardArrives) {
    StartOn({{4, 4, 1}, {2, 3, 1}, {1, 2, 1}}, 1);
    // The gameplay display's part: one unit back per completed merge chain.
    Messenger::AddListener(Message::OnMergeComplete, this, 1,
                           [this](int, glm::vec3) { tap->AddOneEnergy(); });

    tap->CheckTap(HitOn(At(1, 1)));
    EXPECT_EQ(tap->EnergyLeft(), 0);
    Seconds(2.0);
    EXPECT_EQ(ArgsOf("OnMergeComplete").size(), 1u);
    EXPECT_TRUE(screens.empty());
    EXPECT_EQ(tap->EnergyLeft(), 1);
    Messenger::RemoveListener<void(int, glm::vec3)>(Message::OnMergeComplete, this, 1);
}

TEST_F(TapManagerTest, ItsOwnChangesCountWithoutHearingTheirAnnouncement) {
    BuildScene(3, 3);
    SilenceGrid();
    StartRun(5);
    // What a listener reads from the tap handler as each amount is announced.
    std::vector<int> readAtAnnouncement;
    Messenger::AddListener(Message::OnEnergyUpdate, this, 7, [this, &readAtAnnouncement](int) {
        readAtAnnouncement.push_back(tap->EnergyLeft());
    });
    // Switched off, the tap handler no longer hears "OnTapUpdate" at all.
    tap->SetEnabled(false);
    tap->AddOneEnergy();
    EXPECT_EQ(tap->EnergyLeft(), 6);
    tap->SetEnergy(2);
    EXPECT_EQ(tap->EnergyLeft(), 2);
    EXPECT_EQ(readAtAnnouncement, (std::vector<int>{6, 2}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"OnTapUpdate", "OnTapUpdate"}));
}

TEST_F(TapManagerTest, ZeroFromElsewhereEndsTheRun) {
    BuildScene(2, 2);
    StartRun(3);
    Messenger::Broadcast(Message::OnEnergyUpdate, 0);
    EXPECT_EQ(screens, (std::vector<GUIScreenType>{GUIScreenType::GameoverLose}));
    EXPECT_EQ(ArgsOf("OnEnergyVisualsUpdate"),
              (std::vector<nlohmann::ordered_json>{nlohmann::ordered_json::array({false})}));
    // A gain is left to its sender to show.
    broadcasts.clear();
    Messenger::Broadcast(Message::OnEnergyUpdate, 4);
    EXPECT_TRUE(ArgsOf("OnEnergyVisualsUpdate").empty());
}

TEST_F(TapManagerTest, EnergyInSequenceArrivesUnitByUnit) {
    BuildScene(2, 2);
    StartRun(2);
    tap->messageFromHere = true;
    tap->AddEnergyFromRVOrIAP(5);
    EXPECT_FALSE(tap->messageFromHere);
    EXPECT_EQ(tap->EnergyLeft(), 3);  // the first unit at once

    std::vector<int> seen{tap->EnergyLeft()};
    double now = 0.0;
    const auto runTo = [&](double t) {
        while (now + 1e-9 < t) {
            world->Step(kFrame);
            now += kFrame;
        }
    };
    for (int step = 1; step <= 5; ++step) {
        runTo(0.35 * step - 0.03);
        EXPECT_EQ(tap->EnergyLeft(), seen.back()) << "early at step " << step;
        runTo(0.35 * step + 0.03);
        seen.push_back(tap->EnergyLeft());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 7, 7}));
    EXPECT_EQ(ArgsOf("OnEnergyVisualsUpdate"),
              std::vector<nlohmann::ordered_json>(5, nlohmann::ordered_json::array({true})));
}

TEST_F(TapManagerTest, NewBiggestNumberGrants) {
    struct Case {
        int number;
        bool newHighest;
        bool tutorialDone;
        bool movesForNewHighest;
        bool movesEqualToNumber;
        bool screen;  // reward screen, free reshuffle and tile record
        int energy;
    };
    const Case cases[] = {
        {4, true, true, false, false, true, 5},   {3, true, true, true, false, false, 10},
        {7, true, true, true, true, true, 12},    {5, false, true, true, true, false, 5},
        {6, true, false, true, false, false, 10}, {1, false, true, false, false, false, 5},
    };
    for (const Case& c : cases) {
        gameplay->AddMovesForNewHighestNumber = c.movesForNewHighest;
        gameplay->AddMovesEqualToHighestNumber = c.movesEqualToNumber;
        gameplay->AddMovesForNewHighest = 5;
        BuildScene(2, 2, c.tutorialDone);
        game->Progress.FreeReshuffle = 3;
        game->Progress.TileNumberRecord = 2;
        StartRun(5);
        screens.clear();
        highestSetups.clear();

        Messenger::Broadcast(Message::OnNewBiggestNumber, c.number, c.newHighest);
        const std::string label = "number " + std::to_string(c.number);
        EXPECT_EQ(tap->EnergyLeft(), c.energy) << label;
        if (c.screen) {
            EXPECT_EQ(screens, (std::vector<GUIScreenType>{GUIScreenType::HighestNumberRV}))
                << label;
            EXPECT_EQ(highestSetups, (std::vector<int>{c.number})) << label;
            EXPECT_EQ(static_cast<int>(game->Progress.FreeReshuffle), 1) << label;
            EXPECT_EQ(static_cast<int>(game->Progress.TileNumberRecord), c.number) << label;
            EXPECT_EQ(Names({"OnReshuffleUpdated"}).size(), 1u) << label;
        } else {
            EXPECT_TRUE(screens.empty()) << label;
            EXPECT_EQ(static_cast<int>(game->Progress.FreeReshuffle), 3) << label;
            EXPECT_EQ(static_cast<int>(game->Progress.TileNumberRecord), 2) << label;
        }
    }
}

}  // namespace
}  // namespace rules_test
