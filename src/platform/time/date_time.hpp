#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// A calendar date and wall-clock time with no zone attached (local or the zone a
// service said), to the millisecond.
struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    // Milliseconds since 0001-01-01T00:00:00 in the proleptic Gregorian calendar.
    int64_t TotalMilliseconds() const;
    static DateTime FromTotalMilliseconds(int64_t ms);
    // Whole minutes since 0001-01-01T00:00:00.
    int64_t TotalMinutes() const { return TotalMilliseconds() / 60000; }
    DateTime AddSeconds(double seconds) const;

    // "yyyy-MM-ddTHH:mm:ss" with 0 to 7 fractional digits, no offset.
    static std::optional<DateTime> Parse(std::string_view text);
    std::string ToString() const;  // yyyy-MM-ddTHH:mm:ss

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

bool IsValidDate(int year, int month, int day);

// The local date and time as the game sees it. The front-end decides where it
// comes from: the desktop reads the system clock; the headless driver starts
// from a given date and advances with its stepped real time.
class LocalClock {
  public:
    using Source = std::function<DateTime()>;
    static DateTime Now();
    static void SetSource(Source source);  // empty: the system clock
};

}  // namespace rt
