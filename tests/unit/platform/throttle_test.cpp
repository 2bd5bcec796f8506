/*
 * Checks rt::Throttle against a table of scripts, with a clock that is only the numbers in the
 * table, so no test waits. Each script is a list of requests, cancels and takes played in order on
 * a fresh throttle with an interval of 1.0. After each step the test checks the answer of Take or
 * the state of Pending, so a wrong step is found where it happens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/time/throttle.hpp"

namespace {

// One step of a throttle's life: a request, a cancel, or a Take at a time with
// the answer it must give.
struct Step {
    enum Kind { Request, Cancel, Take } kind;
    // Read for Take steps only; a Request or Cancel step leaves both fields at their defaults.
    double now = 0.0;
    bool runs = false;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

class ThrottleCase : public ::testing::TestWithParam<Case> {};

TEST_P(ThrottleCase, RunsAtMostOncePerIntervalAndNeverLosesTheLastRequest) {
    rt::Throttle throttle(1.0);
    int index = 0;
    for (const Step& step : GetParam().steps) {
        // Numbers the step in failure messages, counting from 0, since one case plays up to eight
        // steps.
        SCOPED_TRACE("step " + std::to_string(index++));
        switch (step.kind) {
            case Step::Request:
                throttle.Request();
                EXPECT_TRUE(throttle.Pending());
                break;
            case Step::Cancel:
                throttle.Cancel();
                EXPECT_FALSE(throttle.Pending());
                break;
            case Step::Take:
                EXPECT_EQ(throttle.Take(step.now), step.runs) << "at " << step.now;
                // A run uses up the request. After a refused Take nothing is checked here, because
                // the request may still be waiting or there may have been none.
                if (step.runs) {
                    EXPECT_FALSE(throttle.Pending());
                }
                break;
        }
    }
}

constexpr Step::Kind R = Step::Request;
constexpr Step::Kind C = Step::Cancel;
constexpr Step::Kind T = Step::Take;

// With the interval of 1.0, a run at 3.0 makes 3.5 and 3.999 too early and 4.0 just right: the
// limit itself counts as passed. In the cancel case the new request at 2.0 runs at once, since the
// last run was at 0.0.
INSTANTIATE_TEST_SUITE_P(
    Throttle, ThrottleCase,
    ::testing::Values(Case{"nothing asked runs nothing", {{T, 0.0, false}, {T, 5.0, false}}},
                      Case{"the first request runs at once",
                           {{R}, {T, 0.0, true}, {T, 0.1, false}}},
                      Case{"one too soon waits for the interval, then runs without a new request",
                           {{R},
                            {T, 3.0, true},
                            {R},
                            {T, 3.5, false},
                            {T, 3.999, false},
                            {T, 4.0, true},
                            {T, 4.5, false}}},
                      Case{"requests made while waiting count as one",
                           {{R},
                            {T, 0.0, true},
                            {R},
                            {T, 0.2, false},
                            {R},
                            {T, 0.4, false},
                            {T, 1.2, true},
                            {T, 3.0, false}}},
                      Case{"the interval counts from the last run",
                           {{R},
                            {T, 0.0, true},
                            {R},
                            {T, 0.9, false},
                            {T, 1.0, true},
                            {R},
                            {T, 1.5, false},
                            {T, 2.0, true}}},
                      Case{"a late request after a quiet spell runs at once",
                           {{R}, {T, 0.0, true}, {T, 4.0, false}, {R}, {T, 7.5, true}}},
                      Case{"a cancel settles what was owed",
                           {{R},
                            {T, 0.0, true},
                            {R},
                            {T, 0.5, false},
                            {C},
                            {T, 2.0, false},
                            {R},
                            {T, 2.0, true}}}));

}  // namespace
