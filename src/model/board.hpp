#pragma once

#include <cstddef>
#include <vector>

namespace tilerise::model {

// The board as a value: cells by index, each holding the number its tile shows
// or 0 when it is empty. Links between cells keep the order the grid made them
// in, because the rules visit neighbours in that order (which tile a flight
// aims at, the order a group is found in).
struct Board {
    static constexpr int kNoCell = -1;

    std::vector<int> numbers;                  // by cell index; 0 = empty
    std::vector<std::vector<int>> neighbours;  // by cell index, in link order
    // By cell index: the cell directly below, kNoCell on the bottom row. Only a
    // fall reads it; a board that never drops tiles may leave it empty.
    std::vector<int> below;

    std::size_t size() const { return numbers.size(); }
    bool Empty(int cell) const { return numbers[static_cast<std::size_t>(cell)] == 0; }
    int Number(int cell) const { return numbers[static_cast<std::size_t>(cell)]; }
    void SetNumber(int cell, int number) { numbers[static_cast<std::size_t>(cell)] = number; }
    const std::vector<int>& Neighbours(int cell) const {
        return neighbours[static_cast<std::size_t>(cell)];
    }
    int Below(int cell) const { return below[static_cast<std::size_t>(cell)]; }
};

}  // namespace tilerise::model
