#include "platform/time/date_time.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

namespace rt {
namespace {

// Days from 0001-01-01 to y-m-d (proleptic Gregorian), after the well-known
// civil-from-days arithmetic shifted to year 1.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysFromUnixEpoch = era * 146097 + doe - 719468;
    constexpr int64_t kUnixEpochFromYear1 = 719162;  // days 0001-01-01 .. 1970-01-01
    return daysFromUnixEpoch + kUnixEpochFromYear1;
}

void CivilFromDays(int64_t daysFromYear1, int& year, int& month, int& day) {
    int64_t z = daysFromYear1 - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    year = static_cast<int>(y + (m <= 2 ? 1 : 0));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

LocalClock::Source& CurrentSource() {
    static LocalClock::Source source;
    return source;
}

DateTime SystemNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    DateTime dt;
    dt.year = local.tm_year + 1900;
    dt.month = local.tm_mon + 1;
    dt.day = local.tm_mday;
    dt.hour = local.tm_hour;
    dt.minute = local.tm_min;
    dt.second = local.tm_sec;
    dt.millisecond =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return dt;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int max = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= max;
}

int64_t DateTime::TotalMilliseconds() const {
    int64_t days = DaysFromCivil(year, month, day);
    return ((days * 24 + hour) * 60 + minute) * 60000LL + second * 1000LL + millisecond;
}

DateTime DateTime::FromTotalMilliseconds(int64_t ms) {
    DateTime dt;
    int64_t days = ms / 86400000LL;
    int64_t rest = ms % 86400000LL;
    if (rest < 0) {
        rest += 86400000LL;
        --days;
    }
    CivilFromDays(days, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(rest / 3600000LL);
    dt.minute = static_cast<int>(rest / 60000LL % 60);
    dt.second = static_cast<int>(rest / 1000LL % 60);
    dt.millisecond = static_cast<int>(rest % 1000LL);
    return dt;
}

DateTime DateTime::AddSeconds(double seconds) const {
    return FromTotalMilliseconds(TotalMilliseconds() +
                                 static_cast<int64_t>(std::floor(seconds * 1000.0)));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ss[.f{1,7}]
    auto digits = [&](size_t pos, size_t n, int& out) {
        if (pos + n > text.size()) return false;
        int v = 0;
        for (size_t i = pos; i < pos + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            v = v * 10 + (text[i] - '0');
        }
        out = v;
        return true;
    };
    DateTime dt;
    if (text.size() < 19) return std::nullopt;
    if (!digits(0, 4, dt.year) || text[4] != '-' || !digits(5, 2, dt.month) || text[7] != '-' ||
        !digits(8, 2, dt.day) || text[10] != 'T' || !digits(11, 2, dt.hour) || text[13] != ':' ||
        !digits(14, 2, dt.minute) || text[16] != ':' || !digits(17, 2, dt.second)) {
        return std::nullopt;
    }
    if (text.size() > 19) {
        if (text[19] != '.') return std::nullopt;
        size_t n = text.size() - 20;
        if (n < 1 || n > 7) return std::nullopt;
        int frac = 0;
        if (!digits(20, n, frac)) return std::nullopt;
        double seconds = frac / std::pow(10.0, static_cast<double>(n));
        dt.millisecond = static_cast<int>(seconds * 1000.0);
    }
    if (!IsValidDate(dt.year, dt.month, dt.day) || dt.hour > 23 || dt.minute > 59 ||
        dt.second > 59) {
        return std::nullopt;
    }
    return dt;
}

std::string DateTime::ToString() const {
    // By hand, not snprintf: the browser build would carry the C library's
    // printf for it. Each field zero-filled to its width, a year's sign first.
    std::string text;
    auto field = [&text](int value, int width) {
        auto magnitude = static_cast<unsigned>(value);
        if (value < 0) {
            text += '-';
            magnitude = 0U - magnitude;
            --width;
        }
        char digits[12];
        int count = 0;
        for (unsigned rest = magnitude; rest != 0 || count == 0; rest /= 10)
            digits[count++] = static_cast<char>('0' + rest % 10);
        for (; width > count; --width)
            text += '0';
        while (count > 0)
            text += digits[--count];
    };
    field(year, 4);
    text += '-';
    field(month, 2);
    text += '-';
    field(day, 2);
    text += 'T';
    field(hour, 2);
    text += ':';
    field(minute, 2);
    text += ':';
    field(second, 2);
    return text;
}

DateTime LocalClock::Now() {
    auto& source = CurrentSource();
    return source ? source() : SystemNow();
}

void LocalClock::SetSource(Source source) {
    CurrentSource() = std::move(source);
}

}  // namespace rt
