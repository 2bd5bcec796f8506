#include "model/score_rules.hpp"

#include <algorithm>

namespace tilerise::model {

Scores WithScore(const Scores& scores, int value) {
    Scores next = scores;
    next.score = value;
    if (next.best < value) next.best = value;
    if (next.dailyBest < value) next.dailyBest = value;
    return next;
}

int Points(float multiplier, int count) {
    const int base = count * 10;
    return static_cast<int>(multiplier * static_cast<float>(base));
}

int ComboSteps(int groupSize) {
    int steps = 0;
    for (int i = 0; i < groupSize; ++i) {
        if (i % 3 == 2) ++steps;
    }
    return steps;
}

float ComboUp(float multiplier, float comboAdd) {
    return multiplier + comboAdd;
}

namespace {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

int DayOfYear(int year, int month, int day) {
    // Days before the first of each month in a common year.
    constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // A clock only hands out real dates; the clamp keeps a broken one in the table.
    month = std::clamp(month, 1, 12);
    const int leapDay = month > 2 && IsLeapYear(year) ? 1 : 0;
    return kBefore[month - 1] + leapDay + day;
}

DailyBest RestoreDailyBest(int today, int savedDayOfYear, int savedDailyBest) {
    if (today == savedDayOfYear) return DailyBest{savedDailyBest, false};
    return DailyBest{0, true};
}

}  // namespace tilerise::model
