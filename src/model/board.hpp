#pragma once

#include <cstddef>
#include <vector>

namespace tilerise::model {

// The board as a value: cells by index, each holding the number its tile shows
// or 0 when it is empty. Links between cells keep the order the grid made them
// in, because the rules visit neighbours in that order (which tile a flight
// aims at, the order a group is found in).
struct Board {
    std::vector<int> numbers;                  // by cell index; 0 = empty
    std::vector<std::vector<int>> neighbours;  // by cell index, in link order

    std::size_t size() const { return numbers.size(); }
    bool Empty(int cell) const { return numbers[static_cast<std::size_t>(cell)] == 0; }
    int Number(int cell) const { return numbers[static_cast<std::size_t>(cell)]; }
};

}  // namespace tilerise::model
