#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "foundation/helpers/collections_extensions.hpp"
#include "foundation/helpers/math_helper.hpp"
#include "foundation/helpers/position_sort.hpp"
#include "platform/core/component.hpp"
#include "platform/core/world.hpp"
#include "platform/math/vector_text.hpp"
#include "platform/random/random.hpp"

namespace tilerise {
namespace {

TEST(MathHelper, ApproximateComparisons) {
    enum class Op { Approximately, MoreOr, LessOr };
    struct Case {
        Op op;
        float x, y;
        bool expected;
    };
    const float tiny = std::numeric_limits<float>::denorm_min();
    const std::vector<Case> cases = {
        {Op::MoreOr, 1.999999f, 2.0f, true},  // within a millionth: equal
        {Op::MoreOr, 1.9f, 2.0f, false},
        {Op::MoreOr, 2.5f, 2.0f, true},
        {Op::MoreOr, -2.0f, -1.999999f, true},
        {Op::LessOr, 2.000001f, 2.0f, true},
        {Op::LessOr, 2.1f, 2.0f, false},
        {Op::LessOr, -3.0f, 2.0f, true},
        {Op::Approximately, 1.0e6f, 1.0e6f + 0.5f, true},  // tolerance grows with magnitude
        {Op::Approximately, 1.0e6f, 1.0e6f + 2.0f, false},
        {Op::Approximately, 0.0f, 7.0f * tiny, true},  // the absolute floor near zero
        {Op::Approximately, 0.0f, 8.0f * tiny, false},
        {Op::Approximately, 0.0f, 1.0e-30f, false},
        {Op::Approximately, -0.0f, 0.0f, true},
        {Op::LessOr, 0.5f, -0.5f, false},
    };
    for (const Case& c : cases) {
        bool actual = false;
        switch (c.op) {
            case Op::Approximately:
                actual = MathHelper::Approximately(c.x, c.y);
                break;
            case Op::MoreOr:
                actual = MathHelper::MoreOrApproximately(c.x, c.y);
                break;
            case Op::LessOr:
                actual = MathHelper::LessOrApproximately(c.x, c.y);
                break;
        }
        EXPECT_EQ(actual, c.expected)
            << "op " << static_cast<int>(c.op) << " x=" << c.x << " y=" << c.y;
    }
}

TEST(MathHelper, CloseEnoughIsStrictlyInsideTheDistance) {
    struct Case {
        glm::vec2 a, b;
        float distance;
        bool expected;
    };
    const std::vector<Case> cases = {
        {{0, 0}, {3, 4}, 5.0f, false},  // exactly the distance away
        {{0, 0}, {3, 4}, 5.001f, true},
        {{1, 1}, {1, 1}, 0.0f, false},
        {{0.5f, -0.5f}, {0.5f, 0.1f}, 0.7f, true},
        {{0.5f, -0.5f}, {1.0f, 0.0f}, 0.7f, false},  // diagonal neighbour at 0.707
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::CloseEnough(c.a, c.b, c.distance), c.expected)
            << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y << " within " << c.distance;
    }
}

struct Cell : rt::Component {};

class PositionSortTest : public ::testing::Test {
  protected:
    Cell* MakeCell(const std::string& name, glm::vec3 position) {
        Cell* cell = nullptr;
        world.Build([&] {
            auto* go = world.CreateGameObject(name);
            go->transform().SetPosition(position);
            cell = go->AddComponent<Cell>();
        });
        return cell;
    }

    static std::vector<std::string> Names(const std::vector<Cell*>& cells) {
        std::vector<std::string> names;
        for (const Cell* c : cells)
            names.push_back(c->name());
        return names;
    }

    rt::World world;
};

TEST_F(PositionSortTest, UpperNodeComesFirstTopDownAndLastDownTop) {
    Cell* upper = MakeCell("upper", {0, 1, 0});
    Cell* lower = MakeCell("lower", {0, 0, 0});
    EXPECT_LT(PositionSort::TopDownLeftRight(upper, lower), 0);
    EXPECT_GT(PositionSort::TopDownLeftRight(lower, upper), 0);
    EXPECT_GT(PositionSort::DownTopLeftRight(upper, lower), 0);
    EXPECT_LT(PositionSort::DownTopLeftRight(lower, upper), 0);
    // References work as well as pointers; z never matters.
    Cell* deeper = MakeCell("deeper", {0, 1, 5});
    EXPECT_EQ(PositionSort::TopDownLeftRight(*upper, *deeper), 0);
}

TEST_F(PositionSortTest, NearlyEqualHeightsFormOneRowOrderedByX) {
    // y differ by 5e-5, under a millionth of 100: same row, so x alone decides,
    // even though the right-hand cell sits slightly higher.
    Cell* left = MakeCell("left", {-1, 100.0f, 0});
    Cell* right = MakeCell("right", {1, 100.00005f, 0});
    EXPECT_EQ(PositionSort::TopDownLeftRight(left, right), -1);
    EXPECT_EQ(PositionSort::TopDownLeftRight(right, left), 1);
    EXPECT_EQ(PositionSort::DownTopLeftRight(left, right), -1);
    EXPECT_EQ(PositionSort::DownTopLeftRight(right, left), 1);
}

TEST_F(PositionSortTest, SortsABoardLikeTextOrFromTheBottomRow) {
    // A 3 x 2 board centred on the origin, created in scrambled order.
    std::vector<Cell*> cells = {
        MakeCell("bottom-mid", {0, -0.5f, 0}),   MakeCell("top-right", {1, 0.5f, 0}),
        MakeCell("bottom-left", {-1, -0.5f, 0}), MakeCell("top-left", {-1, 0.5f, 0}),
        MakeCell("bottom-right", {1, -0.5f, 0}), MakeCell("top-mid", {0, 0.5f, 0}),
    };
    std::sort(cells.begin(), cells.end(), PositionSort::TopDownLeftRightOrder{});
    EXPECT_EQ(Names(cells),
              (std::vector<std::string>{"top-left", "top-mid", "top-right", "bottom-left",
                                        "bottom-mid", "bottom-right"}));
    std::sort(cells.begin(), cells.end(), PositionSort::DownTopLeftRightOrder{});
    EXPECT_EQ(Names(cells), (std::vector<std::string>{"bottom-left", "bottom-mid", "bottom-right",
                                                      "top-left", "top-mid", "top-right"}));
}

TEST(CollectionsExtensions, ShortListsDrawNothing) {
    rt::Random::InitState(7);
    std::vector<int> empty;
    std::vector<int> one = {42};
    const auto before = rt::Random::DrawCount();
    EXPECT_EQ(&CollectionsExtensions::Shuffle(empty), &empty);
    EXPECT_EQ(&CollectionsExtensions::Shuffle(one), &one);
    EXPECT_EQ(rt::Random::DrawCount(), before);
    EXPECT_EQ(one, std::vector<int>{42});
}

TEST(CollectionsExtensions, ShuffleSwapsFromTheEndWithOneDrawPerStep) {
    for (uint32_t seed : {1u, 2u, 99u, 12345u}) {
        const std::vector<std::string> original = {"a", "b", "c", "d", "e", "f", "g"};

        // What the shuffle must do: for n = 7 down to 2, draw k in [0, n) and
        // swap k with n - 1.
        rt::Random::InitState(seed);
        std::vector<std::string> expected = original;
        for (int n = static_cast<int>(expected.size()); n > 1; --n) {
            const int k = rt::Random::Range(0, n);
            std::swap(expected[static_cast<size_t>(k)], expected[static_cast<size_t>(n - 1)]);
        }

        rt::Random::InitState(seed);
        std::vector<std::string> shuffled = original;
        CollectionsExtensions::Shuffle(shuffled);
        EXPECT_EQ(rt::Random::DrawCount(), original.size() - 1) << "seed " << seed;
        EXPECT_EQ(shuffled, expected) << "seed " << seed;
        EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), original.begin()));
    }
}

TEST(VectorText, TwoDecimalsEachInvariant) {
    const std::vector<std::pair<glm::vec3, std::string>> cases = {
        {{0.0f, 0.5f, 0.0f}, "(0.00, 0.50, 0.00)"},
        {{-1.5f, 2.25f, 10.0f}, "(-1.50, 2.25, 10.00)"},
        {{1234.567f, 0.004f, 0.996f}, "(1234.57, 0.00, 1.00)"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(rt::ToString(value), text);
    }
}

}  // namespace
}  // namespace tilerise
