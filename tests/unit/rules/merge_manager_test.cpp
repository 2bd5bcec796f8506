#include "rules_fixture.hpp"

namespace rules_test {
namespace {

class MergeManagerTest : public RulesTest {
  protected:
    // A 3 x 3 board on which no raise counts as a new biggest number.
    void Board3x3(const std::vector<std::vector<int>>& rows) {
        BuildScene(3, 3);
        SilenceGrid();
        spawn->BiggestNumber = 20;
        SetBoard(rows);
        Messenger::Broadcast(Message::OnEnergyUpdate, 5);
        broadcasts.clear();
    }

    std::vector<std::pair<GridNode*, int>> Expect(
        const std::vector<std::pair<std::pair<int, int>, int>>& cells) const {
        std::vector<std::pair<GridNode*, int>> out;
        for (const auto& [cell, distance] : cells)
            out.emplace_back(At(cell.first, cell.second), distance);
        return out;
    }

    static nlohmann::ordered_json Pos(float x, float y) {
        return nlohmann::ordered_json::array({x, y, 0.0f});
    }
};

TEST_F(MergeManagerTest, GroupSearchIsBreadthFirstInNeighbourOrder) {
    // All equal: from the centre the ring of four comes in the centre's
    // neighbour order (left, right, down, up), then the corners as the ring's
    // own neighbour lists reach them.
    Board3x3({{4, 4, 4}, {4, 4, 4}, {4, 4, 4}});
    GroupMap group{{At(1, 1), 0}};
    EXPECT_TRUE(merge->BFS(At(1, 1), group));
    EXPECT_EQ(group, Expect({{{1, 1}, 0},
                             {{0, 1}, 1},
                             {{2, 1}, 1},
                             {{1, 2}, 1},
                             {{1, 0}, 1},
                             {{0, 2}, 2},
                             {{0, 0}, 2},
                             {{2, 0}, 2},
                             {{2, 2}, 2}}));

    // Distance is the path inside the group, not across the board.
    SetBoard({{5, 1, 5}, {5, 1, 5}, {5, 5, 5}});
    GroupMap ring{{At(0, 0), 0}};
    EXPECT_TRUE(merge->BFS(At(0, 0), ring));
    ASSERT_EQ(ring.size(), 7u);
    EXPECT_EQ(ring.back(), std::make_pair(At(2, 0), 6));
    const GroupLayers layers = MergeManager::GetTilesOrder(ring);
    ASSERT_EQ(layers.size(), 7u);
    EXPECT_EQ(layers.front(), std::vector<GridNode*>{At(2, 0)});
    EXPECT_EQ(layers.back(), std::vector<GridNode*>{At(0, 0)});
}

TEST_F(MergeManagerTest, LayersRunFromTheFarthestToTheOrigin) {
    BuildScene(2, 2);
    SetBoard({{3, 3}, {3, 3}});
    GridNode* tl = At(0, 0);
    GridNode* tr = At(1, 0);
    GridNode* bl = At(0, 1);
    GridNode* br = At(1, 1);
    GroupMap group{{br, 0}};
    merge->BFS(br, group);
    EXPECT_EQ(group, (GroupMap{{br, 0}, {bl, 1}, {tr, 1}, {tl, 2}}));
    EXPECT_EQ(MergeManager::GetTilesOrder(group), (GroupLayers{{tl}, {bl, tr}, {br}}));
}

TEST_F(MergeManagerTest, MoreThanNumberToMergeNodesMerge) {
    struct Case {
        int threshold;
        std::vector<std::vector<int>> rows;
        bool merges;
    };
    const Case cases[] = {
        {2, {{1, 4, 1}, {2, 4, 2}, {1, 2, 1}}, false},  // two 4s
        {2, {{4, 4, 1}, {2, 4, 2}, {1, 2, 1}}, true},   // three 4s
        {3, {{4, 4, 1}, {2, 4, 2}, {1, 2, 1}}, false},
        {0, {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}, true},  // the origin alone
    };
    for (const Case& c : cases) {
        Board3x3(c.rows);
        merge->numberToMerge = c.threshold;
        GroupMap group{{At(1, 1), 0}};
        EXPECT_EQ(merge->BFS(At(1, 1), group), c.merges) << "threshold " << c.threshold;
    }
}

TEST_F(MergeManagerTest, TapNextToOneEqualTileMergesNothing) {
    Board3x3({{1, 4, 1}, {2, 3, 2}, {1, 2, 1}});
    tap->CheckTap(HitOn(At(1, 1)));
    Seconds(1.0);
    EXPECT_EQ(NumberAt(1, 1), 4);
    EXPECT_EQ(NumberAt(1, 0), 4);
    EXPECT_EQ(ArgsOf("OnTapUpdate"),
              (std::vector<nlohmann::ordered_json>{nlohmann::ordered_json::array({4}),
                                                   nlohmann::ordered_json::array({4})}));
    EXPECT_TRUE(ArgsOf("OnMergeComplete").empty());
    EXPECT_TRUE(ArgsOf("DisableInput").empty());
    EXPECT_EQ(merge->mergeIter, 0);
    EXPECT_EQ(merge->originNode, nullptr);
}

TEST_F(MergeManagerTest, TapChainMergesTwiceAndEndsWithOneMergeComplete) {
    // The tapped 2 joins three 3s; the raised 4 then meets two 4s; the 5 that
    // results touches a single 5 and the chain stops.
    Board3x3({{3, 3, 4}, {3, 2, 4}, {1, 5, 1}});
    GridNode* centre = At(1, 1);
    const std::size_t activeBefore = pool->GetActiveTiles().size();
    tap->CheckTap(HitOn(centre));
    EXPECT_EQ(NumberAt(1, 1), 3);
    EXPECT_EQ(merge->originNode, centre);
    EXPECT_EQ(merge->mergeIter, 1);

    // First merge: 0.3 + 2 layers + a fifth; second: 0.4 more, the same again.
    const double first = 0.3 + 2 * kMergeTime + kMergeTime / 5;
    const double second = 0.4 + 0.3 + 2 * kMergeTime + kMergeTime / 5;
    Seconds(first + second - 0.1);
    EXPECT_TRUE(ArgsOf("OnMergeComplete").empty());
    Seconds(0.2);

    const std::vector<std::string> keep{"OnTapUpdate", "DisableInput", "OnCombo",
                                        "OnMergeComplete"};
    EXPECT_EQ(Names(keep), (std::vector<std::string>{"OnTapUpdate", "DisableInput", "OnCombo",
                                                     "OnCombo", "OnMergeComplete"}));
    EXPECT_EQ(ArgsOf("OnCombo"),
              (std::vector<nlohmann::ordered_json>{nlohmann::ordered_json::array({4, Pos(0, 0)}),
                                                   nlohmann::ordered_json::array({3, Pos(0, 0)})}));
    EXPECT_EQ(ArgsOf("OnMergeComplete"),
              (std::vector<nlohmann::ordered_json>{nlohmann::ordered_json::array({2, Pos(0, 0)})}));
    EXPECT_EQ(Board(3, 3), (std::vector<std::vector<int>>{{0, 0, 0}, {0, 5, 0}, {1, 5, 1}}));
    EXPECT_EQ(pool->GetActiveTiles().size(), activeBefore - 5);
    EXPECT_EQ(ScoreManager::Score(), 80 + 60);  // 4 tiles at x2, then 3 at x2
    EXPECT_EQ(merge->mergeIter, 0);
    EXPECT_EQ(merge->originNode, nullptr);
}

TEST_F(MergeManagerTest, ScoreStepsTheComboEveryThirdTile) {
    BuildScene(2, 2);
    struct Case {
        int count;
        int points;
    };
    for (const Case c : {Case{2, 20}, Case{3, 60}, Case{6, 180}, Case{7, 210}}) {
        ScoreManager::ResetForTests();
        broadcasts.clear();
        haptics->Clear();
        merge->UpdateScore(glm::vec3(1.5f, -0.5f, 0.0f), c.count);
        EXPECT_EQ(ScoreManager::Score(), c.points) << c.count << " tiles";
        EXPECT_FLOAT_EQ(ScoreManager::ComboMultiplier(), 1.0f);
        EXPECT_EQ(ArgsOf("OnCombo"),
                  (std::vector<nlohmann::ordered_json>{
                      nlohmann::ordered_json::array({c.count, Pos(1.5f, -0.5f)})}));
        EXPECT_EQ(haptics->Pulses(), (std::vector<rt::HapticStrength>{rt::HapticStrength::Medium}));
    }
}

TEST_F(MergeManagerTest, CascadeWaveMergesTwoGroupsSideBySide) {
    // Landed: top-left (a group of three 2s), top-middle (already in that
    // group) and top-right (three 5s in a column, two layers deep).
    Board3x3({{2, 2, 5}, {2, 1, 5}, {1, 3, 5}});
    const auto id = merge->StartCoroutine(merge->AfterFallMerge({At(0, 0), At(1, 0), At(2, 0)}));

    // The wait follows the deeper group.
    Seconds(2 * kMergeTime + 0.5 - 0.05);
    EXPECT_TRUE(ArgsOf("OnCombo").empty());
    Seconds(0.1);
    EXPECT_EQ(ArgsOf("OnCombo"),
              (std::vector<nlohmann::ordered_json>{nlohmann::ordered_json::array({3, Pos(-1, 1)}),
                                                   nlohmann::ordered_json::array({3, Pos(1, 1)})}));
    EXPECT_EQ(Board(3, 3), (std::vector<std::vector<int>>{{3, 0, 6}, {0, 1, 0}, {1, 3, 0}}));
    Seconds(1.0);
    EXPECT_FALSE(merge->IsCoroutineRunning(id));  // the raised 3 and 6 touch nothing equal
    EXPECT_EQ(ArgsOf("OnCombo").size(), 2u);
    EXPECT_TRUE(ArgsOf("OnMergeComplete").empty());
    EXPECT_TRUE(ArgsOf("OnTapUpdate").empty());
}

TEST_F(MergeManagerTest, CascadeRaisedTileCanMergeAgain) {
    // The two 2s and the landed 2 merge into a 3 that meets two 3s.
    Board3x3({{2, 2, 1}, {2, 3, 3}, {1, 4, 1}});
    const auto id = merge->StartCoroutine(merge->AfterFallMerge({At(1, 0)}));
    Seconds(3.0);
    EXPECT_FALSE(merge->IsCoroutineRunning(id));
    EXPECT_EQ(ArgsOf("OnCombo").size(), 2u);
    EXPECT_EQ(Board(3, 3), (std::vector<std::vector<int>>{{0, 4, 1}, {0, 0, 0}, {1, 4, 1}}));
}

// On frames longer than a merge step each layer of a flight ends late, and a
// deep group's flight runs past the cascade's nominal wait. The raise must still
// come only once the whole group has left its cells, or the settling that
// follows plans around tiles that are about to go.
TEST_F(MergeManagerTest, CascadeRaisesOnlyAfterTheDeepestLayerHasLeftAtAnyFrameRate) {
    for (const int fps : {60, 30, 15, 10, 5}) {
        SCOPED_TRACE(fps);
        // A snake of five 2s from the landed top-left cell, four layers deep.
        Board3x3({{2, 2, 2}, {1, 1, 2}, {1, 3, 2}});
        // The board as the raise finds it, inside the frame: by the frame's end
        // the late layer would have gone and hidden the fault.
        std::vector<std::vector<int>> atRaise;
        Messenger::SetTraceHook([&](std::string_view name, const nlohmann::ordered_json& args) {
            broadcasts.push_back({std::string(name), args});
            if (name == "OnCombo") atRaise = Board(3, 3);
        });
        const auto id = merge->StartCoroutine(merge->AfterFallMerge({At(0, 0)}));
        const double frame = 1.0 / fps;
        int frames = 0;
        while (ArgsOf("OnCombo").empty() && frames < 10 * fps) {
            world->Step(frame);
            ++frames;
        }
        ASSERT_EQ(ArgsOf("OnCombo").size(), 1u);
        EXPECT_EQ(atRaise, (std::vector<std::vector<int>>{{3, 0, 0}, {1, 1, 0}, {1, 3, 0}}));
        for (int i = 0; i < 3 * fps; ++i)
            world->Step(frame);
        EXPECT_FALSE(merge->IsCoroutineRunning(id));
    }
}

}  // namespace
}  // namespace rules_test
