// The autoplayer chooses among the nodes the tap manager accepts, so the query
// and the tap handler must agree on every cell, during the tutorial and after.
#include "unit/rules/rules_fixture.hpp"

namespace rules_test {
namespace {

class TapAcceptanceTest : public RulesTest {};

TEST_F(TapAcceptanceTest, QueryAgreesWithTheTapHandlerOnEveryCell) {
    // 7 is the biggest number (twice), the centre bottom cell is empty.
    const std::vector<std::vector<int>> board = {{1, 2, 7}, {6, 7, 2}, {1, 0, 3}};
    struct Case {
        bool tutorialDone;
        std::vector<std::vector<bool>> accepted;
    };
    const Case cases[] = {
        {false, {{true, false, false}, {false, false, false}, {true, false, true}}},
        {true, {{true, true, false}, {true, false, true}, {true, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorialDone ? "after the tutorial" : "during the tutorial");
        BuildScene(3, 3, c.tutorialDone);
        SilenceGrid();
        // Nobody resolves the tap, so the board stays as set while every cell is tried.
        merge->SetEnabled(false);
        spawn->BiggestNumber = 20;
        SetBoard(board);
        Messenger::Broadcast(Message::OnEnergyUpdate, 20);

        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                SCOPED_TRACE("column " + std::to_string(col) + ", row " + std::to_string(r));
                const bool accepted = tap->AcceptsTap(At(col, r));
                EXPECT_EQ(accepted, c.accepted[static_cast<size_t>(r)][static_cast<size_t>(col)]);
                const int before = tap->EnergyLeft();
                tap->CheckTap(HitOn(At(col, r)));
                EXPECT_EQ(before - tap->EnergyLeft(), accepted ? 1 : 0);
            }
        }
        EXPECT_FALSE(tap->AcceptsTap(nullptr));
    }
}

}  // namespace
}  // namespace rules_test
