#pragma once

#include <type_traits>

#include <glm/vec3.hpp>

#include "foundation/helpers/math_helper.hpp"

namespace tilerise {

// Orderings of scene components by where they sit on screen. Only x and y of the
// world position are read. Which tile slides first and where the first tutorial
// numbers land depend on these exact rules, so rows are matched approximately.
//
// The comparisons take the components themselves or pointers to them and return
// a signed int; the *Order function objects adapt them for std::sort:
//   std::sort(nodes.begin(), nodes.end(), PositionSort::DownTopLeftRightOrder{});
class PositionSort {
  public:
    // Top row first, each row left to right: reads like text.
    template <class T>
    static int TopDownLeftRight(const T& node1, const T& node2) {
        const glm::vec3 p1 = PositionOf(node1);
        const glm::vec3 p2 = PositionOf(node2);
        if (MathHelper::Approximately(p1.y, p2.y)) return Compare(p1.x, p2.x);
        return -Compare(p1.y, p2.y);
    }

    // Bottom row first, each row left to right.
    template <class T>
    static int DownTopLeftRight(const T& node1, const T& node2) {
        const glm::vec3 p1 = PositionOf(node1);
        const glm::vec3 p2 = PositionOf(node2);
        if (MathHelper::Approximately(p1.y, p2.y)) return Compare(p1.x, p2.x);
        return Compare(p1.y, p2.y);
    }

    struct TopDownLeftRightOrder {
        template <class T>
        bool operator()(const T& a, const T& b) const {
            return TopDownLeftRight(a, b) < 0;
        }
    };
    struct DownTopLeftRightOrder {
        template <class T>
        bool operator()(const T& a, const T& b) const {
            return DownTopLeftRight(a, b) < 0;
        }
    };

  private:
    template <class T>
    static glm::vec3 PositionOf(const T& node) {
        if constexpr (std::is_pointer_v<T>) {
            return node->transform().position();
        } else {
            return node.transform().position();
        }
    }

    static int Compare(float a, float b) {
        if (a < b) return -1;
        if (a > b) return 1;
        return 0;
    }
};

}  // namespace tilerise
