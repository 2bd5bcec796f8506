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
};

TEST_F(TapManagerTest, RefusedTapsCostNothingAndSayNothing) {
    BuildScene(3, 3);
    SilenceGrid();
    spawn->BiggestNumber = 20;
    SetBoard({{1, 2, 7}, {6, 7, 2}, {1, 0, 3}});
    game->Progress.tutorialDone = false;
    StartRun(5);

    struct Case {
        const char* what;
        rt::RaycastHit hit;
    };
    const Case cases[] = {
        {"a miss", rt::RaycastHit{}},
        {"a node without a tile", HitOn(At(1, 2))},
        {"the biggest number", HitOn(At(2, 0))},
        {"the biggest number, shared", HitOn(At(1, 1))},
        {"a 2 during the tutorial", HitOn(At(1, 0))},
        {"a 6 during the tutorial", HitOn(At(0, 1))},
    };
    for (const Case& c : cases) {
        tap->CheckTap(c.hit);
        EXPECT_EQ(tap->EnergyLeft(), 5) << c.what;
        EXPECT_TRUE(broadcasts.empty()) << c.what;
        EXPECT_TRUE(haptics->Pulses().empty()) << c.what;
    }

    // The same 2 counts once the tutorial is done; a 3 counts during it.
    tap->CheckTap(HitOn(At(2, 2)));
    EXPECT_EQ(tap->EnergyLeft(), 4);
    game->Progress.tutorialDone = true;
    tap->CheckTap(HitOn(At(2, 1)));
    EXPECT_EQ(tap->EnergyLeft(), 3);
}

TEST_F(TapManagerTest, AcceptedTapSpendsOneUnitAndAnnouncesInOrder) {
    BuildScene(3, 3);
    SilenceGrid();
    spawn->BiggestNumber = 20;
    SetBoard({{1, 2, 7}, {5, 3, 2}, {1, 2, 3}});
    StartRun(5);

    GridNode* tapped = At(1, 1);
    tap->CheckTap(HitOn(tapped));

    // The tap's three announcements, with merge resolution's answer to the
    // middle one (the tap merged nothing, so the taps left are re-announced).
    EXPECT_EQ(Names({"OnTapUpdate", "OnGridUpdate", "OnUpdateColliders"}),
              (std::vector<std::string>{"OnTapUpdate", "OnGridUpdate", "OnTapUpdate",
                                        "OnUpdateColliders"}));
    EXPECT_EQ(ArgsOf("OnTapUpdate").front(), nlohmann::json::array({4}));
    EXPECT_EQ(ArgsOf("OnGridUpdate").front(), nlohmann::json::parse(R"([{"node":[0,0]},4])"));
    EXPECT_EQ(tap->EnergyLeft(), 4);
    EXPECT_EQ(tapped->GetTile()->Number, 4);
    EXPECT_EQ(haptics->Pulses(), (std::vector<rt::HapticStrength>{rt::HapticStrength::Light}));
}

TEST_F(TapManagerTest, LastUnitWithoutMergeOpensTheLoseScreenOnce) {
    BuildScene(3, 3);
    SilenceGrid();
    spawn->BiggestNumber = 20;
    SetBoard({{1, 2, 7}, {5, 3, 2}, {1, 2, 3}});
    StartRun(1);

    tap->CheckTap(HitOn(At(1, 1)));
    Seconds(1.0);
    EXPECT_EQ(screens, (std::vector<GUIScreenType>{GUIScreenType::GameoverLose}));
    EXPECT_EQ(tap->EnergyLeft(), 0);
    EXPECT_FALSE(tap->messageFromHere);
    EXPECT_EQ(ArgsOf("OnTapUpdate"), (std::vector<nlohmann::json>{nlohmann::json::array({0}),
                                                                  nlohmann::json::array({0})}));
}

TEST_F(TapManagerTest, LastUnitThatMergesKeepsTheRunWhenTheRewardArrives) {
    BuildScene(3, 3);
    SilenceGrid();
    spawn->BiggestNumber = 20;
    // The gameplay display's part: one unit back per completed merge chain.
    Messenger::AddListener(Message::OnMergeComplete, this, 1,
                           [this](int, glm::vec3) { tap->AddOneEnergy(); });
    SetBoard({{4, 4, 1}, {2, 3, 1}, {1, 2, 1}});
    StartRun(1);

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
              (std::vector<nlohmann::json>{nlohmann::json::array({false})}));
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
              std::vector<nlohmann::json>(5, nlohmann::json::array({true})));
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
