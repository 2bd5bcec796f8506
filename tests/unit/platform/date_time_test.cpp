#include <gtest/gtest.h>

#include "platform/time/date_time.hpp"

namespace {

TEST(DateTime, MinutesSinceYearOneMatchKnownDates) {
    struct Case {
        rt::DateTime date;
        int64_t minutes;
    };
    // 1970-01-01 is 719162 days after 0001-01-01; 2000-03-01 follows a leap day.
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0, 0}, 0},
        {{1, 1, 2, 0, 1, 0, 0}, 1441},
        {{1970, 1, 1, 0, 0, 0, 0}, 719162LL * 1440},
        {{2000, 3, 1, 0, 0, 0, 0}, (719162LL + 11017) * 1440},
        {{2023, 12, 28, 11, 22, 50, 360}, (719162LL + 19719) * 1440 + 11 * 60 + 22},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.TotalMinutes(), c.minutes) << c.date.ToString();
        EXPECT_EQ(rt::DateTime::FromTotalMilliseconds(c.date.TotalMilliseconds()), c.date);
    }
}

TEST(DateTime, ParsesTheServiceFormatAndRefusesOthers) {
    auto dt = rt::DateTime::Parse("2023-12-28T11:22:50.360864");
    ASSERT_TRUE(dt.has_value());
    EXPECT_EQ(*dt, (rt::DateTime{2023, 12, 28, 11, 22, 50, 360}));
    EXPECT_TRUE(rt::DateTime::Parse("2024-02-29T00:00:00").has_value());
    for (const char* bad :
         {"2023-02-29T00:00:00", "2023-12-28 11:22:50", "2023-12-28T11:22", "2023-12-28T11:22:50.",
          "2023-12-28T11:22:50.12345678", "2023-12-28T24:00:00", "2023-12-28T11:22:50Z", ""}) {
        EXPECT_FALSE(rt::DateTime::Parse(bad).has_value()) << bad;
    }
}

TEST(DateTime, AddSecondsCrossesMidnightAndYears) {
    rt::DateTime dt{2023, 12, 31, 23, 59, 30, 0};
    EXPECT_EQ(dt.AddSeconds(45).ToString(), "2024-01-01T00:00:15");
}

TEST(DateTime, ToStringZeroFillsEachFieldToItsWidth) {
    struct Case {
        rt::DateTime date;
        const char* text;
    };
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0, 0}, "0001-01-01T00:00:00"},
        {{2023, 12, 28, 11, 22, 50, 360}, "2023-12-28T11:22:50"},
        {{9999, 12, 31, 23, 59, 59, 999}, "9999-12-31T23:59:59"},
        {{12345, 6, 7, 8, 9, 10, 0}, "12345-06-07T08:09:10"},
        {{0, 1, 1, 0, 0, 0, 0}, "0000-01-01T00:00:00"},
        {{-5, 3, 4, 5, 6, 7, 0}, "-005-03-04T05:06:07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.date.ToString(), c.text);
}

}  // namespace
