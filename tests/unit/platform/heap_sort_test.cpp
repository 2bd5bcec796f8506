#include "platform/math/heap_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<int> Shuffled(int count, unsigned seed, int range) {
    std::mt19937 random(seed);
    std::vector<int> out(static_cast<std::size_t>(count));
    for (int& v : out)
        v = static_cast<int>(random() % static_cast<unsigned>(range));
    return out;
}

// Where equal elements cannot be told apart, every correct sort gives the same
// list: the library's is the reference.
TEST(HeapSort, GivesWhatTheLibrarysSortGives) {
    std::vector<int> ascending(40), descending(40);
    for (int i = 0; i < 40; ++i) {
        ascending[static_cast<std::size_t>(i)] = i;
        descending[static_cast<std::size_t>(i)] = 40 - i;
    }
    const std::vector<std::vector<int>> inputs = {
        {},
        {5},
        {2, 1},
        {1, 2},
        {3, 3, 3, 3},
        {4, 1, 3, 1, 2, 4, 0},
        ascending,
        descending,
        Shuffled(257, 1, 1000),  // past a power of two: a heap with one lone leaf
        Shuffled(500, 2, 7),     // mostly ties
    };
    for (const std::vector<int>& input : inputs) {
        SCOPED_TRACE(input.size());
        std::vector<int> mine = input;
        std::vector<int> library = input;
        rt::HeapSort(mine.begin(), mine.end(), std::less<>());
        std::sort(library.begin(), library.end());
        EXPECT_EQ(mine, library);

        rt::HeapSort(mine.begin(), mine.end(), std::greater<>());
        std::sort(library.begin(), library.end(), std::greater<>());
        EXPECT_EQ(mine, library);
    }
}

TEST(HeapSort, MovesElementsThatCannotBeCopied) {
    std::vector<std::pair<std::string, std::unique_ptr<int>>> items;
    for (const char* name : {"pear", "apple", "fig", "banana", "apple"})
        items.emplace_back(name, std::make_unique<int>(static_cast<int>(items.size())));
    rt::HeapSort(items.begin(), items.end(),
                 [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& [name, tag] : items) {
        ASSERT_NE(tag, nullptr);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "apple", "banana", "fig", "pear"}));
}

}  // namespace
