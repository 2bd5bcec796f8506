#pragma once

#include <cstddef>
#include <utility>

namespace rt {

// Orders [first, last) (random access) by `less`, in n log n steps and no extra
// memory. Not stable: elements that compare equal may come out in any order, so
// it is for orders where equal elements cannot be told apart (numbers, strings,
// pairs compared whole) or never occur (keys unique by construction). The
// browser's module carries one general sort per element type, and the
// library's is five functions of 1.5 KB together; this is a fifth of that.
template <class It, class Less>
void HeapSort(It first, It last, Less less) {
    const std::ptrdiff_t n = last - first;
    // Moves first[hole] down the heap of the first `size` elements until both
    // of its children are no greater.
    auto siftDown = [&](std::ptrdiff_t hole, std::ptrdiff_t size) {
        auto value = std::move(first[hole]);
        for (;;) {
            std::ptrdiff_t child = 2 * hole + 1;
            if (child >= size) break;
            if (child + 1 < size && less(first[child], first[child + 1])) ++child;
            if (!less(value, first[child])) break;
            first[hole] = std::move(first[child]);
            hole = child;
        }
        first[hole] = std::move(value);
    };
    for (std::ptrdiff_t i = n / 2; i-- > 0;)
        siftDown(i, n);
    for (std::ptrdiff_t end = n - 1; end > 0; --end) {
        using std::swap;
        swap(first[0], first[end]);
        siftDown(0, end);
    }
}

}  // namespace rt
