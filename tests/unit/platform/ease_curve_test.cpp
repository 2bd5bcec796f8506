#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/tween/animation_curve.hpp"
#include "platform/tween/ease.hpp"
#include "support/test_names.hpp"

namespace {

using rt::AnimationCurve;
using rt::Ease;
using rt::Keyframe;

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << rt::EaseName(c.ease) << " at " << c.t;
}

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, GivesTheKnownValue) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(rt::ApplyEase(c.ease, c.t), c.expected, 1e-6f)
        << rt::EaseName(c.ease) << " at " << c.t;
}

INSTANTIATE_TEST_SUITE_P(
    KnownPoints, EaseTable,
    ::testing::Values(
        EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::Linear, 0.8f, 0.8f},
        EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::InQuad, 0.1f, 0.01f},
        EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::OutQuad, 0.25f, 0.4375f},
        EaseCase{Ease::InQuart, 0.5f, 0.0625f}, EaseCase{Ease::OutQuart, 0.5f, 0.9375f},
        EaseCase{Ease::OutQuart, 0.25f, 0.68359375f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
        EaseCase{Ease::InOutQuad, 0.5f, 0.5f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
        EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
        // Past the end before settling on it.
        EaseCase{Ease::OutBack, 0.5f, 1.0876975f}),
    [](const ::testing::TestParamInfo<EaseCase>& p) {
        return std::string(rt::EaseName(p.param.ease)) + "At" + test_names::Hundredths(p.param.t) +
               "pc";
    });

TEST(Ease, EveryEaseRunsFromZeroToOneAndIsNamed) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                   Ease::OutCubic, Ease::InQuart, Ease::OutQuart, Ease::OutBack}) {
        EXPECT_NEAR(rt::ApplyEase(e, 0.0f), 0.0f, 1e-6f) << rt::EaseName(e);
        EXPECT_NEAR(rt::ApplyEase(e, 1.0f), 1.0f, 1e-6f) << rt::EaseName(e);
        EXPECT_EQ(rt::EaseFromName(rt::EaseName(e)), e);
    }
    EXPECT_EQ(rt::EaseFromName("outquad"), std::nullopt);
    EXPECT_EQ(rt::kDefaultEase, Ease::OutQuad);
}

// --- authored curves ---------------------------------------------------------

TEST(AnimationCurve, PassesThroughItsKeysAndHoldsOutsideThem) {
    AnimationCurve curve{{0.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 3.0f, 0.0f, 0.0f}, {2.0f, -1.0f, 0, 0}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), -1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-5.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(7.0f), -1.0f);
}

TEST(AnimationCurve, FlatTangentsGiveTheSmoothStepBetweenKeys) {
    AnimationCurve curve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.15625f);  // 3t^2 - 2t^3
    EXPECT_FLOAT_EQ(curve.Evaluate(0.75f), 0.84375f);
}

TEST(AnimationCurve, TangentsAreSlopesPerSecondWhateverTheSegmentLength) {
    // Slope 2 at both ends of a two-second segment from 0 to 4: the straight line.
    AnimationCurve line{{0.0f, 0.0f, 2.0f, 2.0f}, {2.0f, 4.0f, 2.0f, 2.0f}};
    for (float t : {0.3f, 1.0f, 1.7f})
        EXPECT_NEAR(line.Evaluate(t), 2.0f * t, 1e-5f) << t;
    // An out-tangent of 4 over a one-second segment from 0 to 1 bulges above the
    // line: h10(0.5) * 4 + h01(0.5) = 0.5 + 0.5.
    AnimationCurve bulge{{0.0f, 0.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(bulge.Evaluate(0.5f), 1.0f);
}

TEST(AnimationCurve, EmptyReadsZeroAndOneKeyIsConstant) {
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.4f), 0.0f);
    AnimationCurve one{{0.3f, 2.5f, 1.0f, 1.0f}};
    EXPECT_FLOAT_EQ(one.Evaluate(-1.0f), 2.5f);
    EXPECT_FLOAT_EQ(one.Evaluate(9.0f), 2.5f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    AnimationCurve curve{{1.0f, 10.0f, 0, 0}, {0.0f, 0.0f, 0, 0}};
    ASSERT_EQ(curve.length(), 2);
    EXPECT_FLOAT_EQ(curve.keys()[0].time, 0.0f);
    EXPECT_EQ(curve.AddKey({0.5f, 7.0f, 0, 0}), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 7.0f);
}

TEST(AnimationCurve, ReadsFromJsonWithTangentsOptional) {
    auto j = nlohmann::ordered_json::parse(R"([
        {"time": 1.0, "value": 1.0, "inTangent": 0.5, "outTangent": 0.25},
        {"time": 0.0, "value": 0.0}
    ])");
    auto curve = j.get<AnimationCurve>();
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys()[0], (Keyframe{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(curve.keys()[1], (Keyframe{1.0f, 1.0f, 0.5f, 0.25f}));
    EXPECT_EQ(nlohmann::ordered_json(curve).get<AnimationCurve>(), curve);
    EXPECT_THROW(nlohmann::ordered_json::parse(R"([{"value": 1}])").get<AnimationCurve>(),
                 nlohmann::ordered_json::exception);
}

}  // namespace
