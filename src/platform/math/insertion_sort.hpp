#pragma once

#include <iterator>
#include <utility>

namespace rt {

// Orders [first, last) by `less` as std::stable_sort does: equal elements keep
// the order they came in. For the short lists the game sorts (a curve's keys,
// a sequence's tweens, the canvases), where it is as quick as a general sort;
// each std::stable_sort of another element type is 3 KB more of the browser's
// module, this is a tenth of that. Quadratic: not for long lists.
template <class It, class Less>
void InsertionSort(It first, It last, Less less) {
    if (first == last) return;
    for (It next = std::next(first); next != last; ++next) {
        auto value = std::move(*next);
        It hole = next;
        // Only past elements strictly greater, so an equal one stays in front.
        for (It before = std::prev(hole); less(value, *before); --before) {
            *hole = std::move(*before);
            --hole;
            if (before == first) break;
        }
        *hole = std::move(value);
    }
}

}  // namespace rt
