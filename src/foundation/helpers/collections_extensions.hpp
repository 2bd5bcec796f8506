#pragma once

#include <cstddef>
#include <utility>

#include "platform/random/random.hpp"

namespace tilerise {

class CollectionsExtensions {
  public:
    // Fisher-Yates from the end, drawing from the shared random source: exactly
    // n - 1 draws for n elements, so a seeded run replays the same order. Works on
    // any indexed list with size() and operator[]; returns the same list.
    template <class List>
    static List& Shuffle(List& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = rt::Random::Range(0, n);
            --n;
            using std::swap;
            swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
        return list;
    }
};

}  // namespace tilerise
