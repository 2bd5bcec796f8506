#include "model/daily_board.hpp"

namespace tilerise::model {

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (the civil-calendar count
// that works in whole eras of 400 years, so any year is exact).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
}  // namespace

int DaysSinceEpoch(int year, int month, int day) {
    return static_cast<int>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        DaysFromCivil(2026, 1, 1));
}

std::uint32_t DailySeed(int day) {
    // A full-avalanche mix of the day number: neighbouring days give unrelated
    // seeds, so their boards share nothing.
    auto x = static_cast<std::uint32_t>(day) + 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

}  // namespace tilerise::model
