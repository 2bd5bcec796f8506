#pragma once

namespace tilerise::model {

// The run's score with the two bests it has lifted.
struct Scores {
    int score = 0;
    int best = 0;
    int dailyBest = 0;

    friend bool operator==(const Scores&, const Scores&) = default;
};

// The score becomes `value`; a best below it rises to it, and the bests never
// fall here (a reset to 0 keeps them).
Scores WithScore(const Scores& scores, int value);

// The multiplier whenever no group is being scored.
inline constexpr float kComboBase = 1.0f;

// Points for `count` at `multiplier`: multiplier x (count x 10) in single
// precision, truncated toward zero. A merged group passes its size, a new
// biggest number kNewBiggestBonusCount.
int Points(float multiplier, int count);

// How many combo steps a merged group of `groupSize` tiles earns: one for the
// third, sixth, ninth ... tile.
int ComboSteps(int groupSize);

// One combo step. Steps are taken one addition at a time, so a group's
// multiplier is the same float however it is reached.
float ComboUp(float multiplier, float comboAdd);

// A new biggest number scores as if this many tiles had merged at the base
// multiplier (1000 points).
inline constexpr int kNewBiggestBonusCount = 100;

// 1 on the first of January up to 366 on the last day of a leap year
// (proleptic Gregorian calendar).
int DayOfYear(int year, int month, int day);

// The daily best a board load starts with. The saved best holds on the saved
// day of the year (the year is not compared); another day starts at 0 and
// becomes the saved day.
struct DailyBest {
    int dailyBest = 0;
    bool newDay = false;  // the saved day of the year is to become `today`

    friend bool operator==(const DailyBest&, const DailyBest&) = default;
};
DailyBest RestoreDailyBest(int today, int savedDayOfYear, int savedDailyBest);

}  // namespace tilerise::model
