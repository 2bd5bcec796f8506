#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/math/insertion_sort.hpp"

namespace {

// (key, where it came in): equal keys must come out in the order they went in.
using Entry = std::pair<int, int>;

std::vector<Entry> Tagged(const std::vector<int>& keys) {
    std::vector<Entry> out;
    for (std::size_t i = 0; i < keys.size(); ++i)
        out.emplace_back(keys[i], static_cast<int>(i));
    return out;
}

bool ByKey(const Entry& a, const Entry& b) {
    return a.first < b.first;
}

TEST(InsertionSort, OrdersAsAStableSortDoes) {
    std::mt19937 random(7);
    std::vector<int> many(300);
    for (int& key : many)
        key = static_cast<int>(random() % 5);  // few keys: long runs of equals
    const std::vector<std::vector<int>> cases = {
        {},           {4},          {1, 2, 3, 4},    {4, 3, 2, 1}, {2, 2, 2, 2},
        {3, 1, 3, 1}, {1, 3, 1, 3}, {5, 0, 5, 0, 5}, many,
    };
    for (const auto& keys : cases) {
        std::vector<Entry> expected = Tagged(keys);
        std::stable_sort(expected.begin(), expected.end(), ByKey);
        std::vector<Entry> sorted = Tagged(keys);
        rt::InsertionSort(sorted.begin(), sorted.end(), ByKey);
        EXPECT_EQ(sorted, expected) << keys.size() << " keys";
    }
}

TEST(InsertionSort, MovesElementsThatCannotBeCopied) {
    std::vector<std::unique_ptr<int>> values;
    for (int v : {3, 1, 2})
        values.push_back(std::make_unique<int>(v));
    rt::InsertionSort(values.begin(), values.end(),
                      [](const auto& a, const auto& b) { return *a < *b; });
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(*values[0], 1);
    EXPECT_EQ(*values[1], 2);
    EXPECT_EQ(*values[2], 3);
}

}  // namespace
