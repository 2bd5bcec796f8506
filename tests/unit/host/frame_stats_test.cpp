/*
 * Feeds frame times to a recorder and checks the count, median, 99th percentile and maximum it
 * reports. A table of cases drives one parameterised test, with a fresh recorder for each case. A
 * separate test covers the recording limit and clearing.
 */
#include "host/frame_stats.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using tilerise::host::FrameStats;

struct StatsCase {
    const char* what;
    std::vector<double> samples;
    size_t frames;
    double median;
    double p99;
    double max;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const StatsCase& c, std::ostream* os) {
    *os << c.what;
}

class FrameStatsFigures : public ::testing::TestWithParam<StatsCase> {};

// The figures the desktop prints and the page reports: the sample at
// floor(q * count) of the sorted samples, whatever order they came in.
TEST_P(FrameStatsFigures, QuantilesAreSamplesOfTheSortedRecord) {
    const StatsCase& c = GetParam();
    FrameStats stats;
    for (double ms : c.samples)
        stats.Add(ms);
    const FrameStats::Summary s = stats.Summarise();
    EXPECT_EQ(s.frames, c.frames);
    EXPECT_DOUBLE_EQ(s.medianMs, c.median);
    EXPECT_DOUBLE_EQ(s.p99Ms, c.p99);
    EXPECT_DOUBLE_EQ(s.maxMs, c.max);
}

// Descending input shows that sorting matters: sorted, index 50 holds 51 and index 99 holds 100,
// while unsorted they would hold 50 and 1.
std::vector<double> OneToHundredBackwards() {
    std::vector<double> out;
    for (int i = 100; i >= 1; --i)
        out.push_back(i);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameStatsFigures,
    ::testing::Values(
        StatsCase{"nothing recorded", {}, 0, 0, 0, 0},
        StatsCase{"one frame", {4.5}, 1, 4.5, 4.5, 4.5},
        StatsCase{"two frames: the upper one is the median", {3, 1}, 2, 3, 3, 3},
        StatsCase{"a hundred frames", OneToHundredBackwards(), 100, 51, 100, 100},
        StatsCase{"one slow frame among calm ones", {1, 1, 1, 1, 1, 1, 1, 1, 1, 9}, 10, 1, 9, 9}),
    [](const ::testing::TestParamInfo<StatsCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so spaces and
        // colons are dropped; what remains must still differ between cases.
        std::string name;
        for (char ch : std::string(param.param.what))
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    });

TEST(FrameStats, StopsRecordingAtItsLimitAndStartsAfreshWhenCleared) {
    FrameStats stats(3);
    // The fourth sample exceeds the limit of 3 and is dropped rather than replacing an older one,
    // so the maximum stays 7.
    for (double ms : {5.0, 6.0, 7.0, 100.0})
        stats.Add(ms);
    EXPECT_EQ(stats.Summarise().frames, 3u);
    EXPECT_DOUBLE_EQ(stats.Summarise().maxMs, 7.0);

    stats.Clear();
    EXPECT_TRUE(stats.Empty());
    stats.Add(2.0);
    EXPECT_EQ(stats.Summarise().frames, 1u);
    EXPECT_DOUBLE_EQ(stats.Summarise().medianMs, 2.0);
}

}  // namespace
