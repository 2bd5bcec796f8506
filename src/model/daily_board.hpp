#pragma once

#include <cstdint>

namespace tilerise::model {

// The daily board: once a day every player gets the same opening board and
// spawns. Its seed comes from the date alone, never from the device.

// Days since 2026-01-01 of a calendar date (negative before it).
int DaysSinceEpoch(int year, int month, int day);
// The random source's seed for that day: the day number mixed so that next
// days' boards share nothing.
std::uint32_t DailySeed(int day);
// The daily run's energy: fixed, with no free grants (no +5, no free
// reshuffle, no watched rewards).
inline constexpr int kDailyEnergy = 10;

}  // namespace tilerise::model
