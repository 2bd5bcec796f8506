#include "model/fall_rules.hpp"

namespace tilerise::model {

FallPass PlanFalls(const Board& board, const std::vector<int>& visitOrder) {
    FallPass pass;
    pass.after = board;
    Board& now = pass.after;
    for (int cell : visitOrder) {
        const int number = now.Number(cell);
        if (number == 0) continue;
        int cur = cell;
        int cells = 0;
        while (now.Below(cur) != Board::kNoCell && now.Empty(now.Below(cur))) {
            cur = now.Below(cur);
            ++cells;
        }
        if (cells == 0) continue;
        now.SetNumber(cell, 0);
        now.SetNumber(cur, number);
        pass.falls.push_back({cell, cur, cells});
        pass.landed.push_back(cur);
    }
    return pass;
}

}  // namespace tilerise::model
