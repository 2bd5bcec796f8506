// The runtime's formatter: patterns and values to text, on every platform the
// same. The float and double texts were taken from the formatting library the
// game used before this one, so that messages and traces read exactly as they
// did.
#include "platform/text/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/texts/texts.hpp"

namespace {

struct Case {
    std::string_view pattern;
    std::vector<rt::FormatArg> args;
    std::string_view want;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.pattern << "\" -> \"" << c.want << '"';
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

class Formats : public ::testing::TestWithParam<Case> {};

TEST_P(Formats, TheTextOfThePatternFilled) {
    const Case& c = GetParam();
    EXPECT_EQ(rt::FormatArgs(c.pattern, c.args), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Formats,
    ::testing::Values(
        // Fields, numbered or not, and braces.
        Case{"plain text", {}, "plain text"}, Case{"{} and {}", {1, "two"}, "1 and two"},
        Case{"{1}{0}{1}", {"a", "b"}, "bab"}, Case{"x{0}", {7}, "x7"},
        Case{"{{}} {{{}}} a}}b{{c", {5}, "{} {5} a}b{c"}, Case{"{}", {std::string_view("")}, ""},
        // Integers of every width and sign.
        Case{"{}", {0}, "0"}, Case{"{}", {-5}, "-5"},
        Case{"{}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        Case{"{}", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
        Case{"{}", {std::numeric_limits<int32_t>::min()}, "-2147483648"},
        Case{"{} {} {}", {uint8_t{200}, int8_t{-3}, int16_t{-300}}, "200 -3 -300"},
        Case{"{} {} {}", {'x', true, false}, "x true false"},
        // Widths: zeros after the sign, spaces to the left of a number and to
        // the right of a text.
        Case{"{:02}:{:02}", {5, 0}, "05:00"}, Case{"{:04}-{:02}", {2026, 7u}, "2026-07"},
        Case{"{:02} {:04} {:04}", {-5, -5, 12345}, "-5 -005 12345"},
        Case{"[{:3}][{:3}][{:3}]", {5, "a", -2.5}, "[  5][a  ][-2.5]"},
        Case{"{:06.2f} {:05}", {-1.5, 1.5f}, "-01.50 001.5"},
        Case{"[{:06}][{:6}][{:06.2f}]", {-kInf, kNan, kNan}, "[  -inf][nan   ][   nan]"},
        Case{"[{:7}][{:5}]", {true, 'c'}, "[true   ][c    ]"},
        // The shortest text that reads back, for doubles...
        Case{"{} {} {} {}", {0.0, -0.0, 1.0, -1.0}, "0 -0 1 -1"},
        Case{"{} {} {}", {0.1, 0.1 + 0.2, 4.35}, "0.1 0.30000000000000004 4.35"},
        Case{"{} {}", {2.0 / 3, 16.0 / 60}, "0.6666666666666666 0.26666666666666666"},
        Case{"{} {}", {123456.789, 299792458.0}, "123456.789 299792458"},
        Case{"{} {} {}",
             {1e15, 1e16, 1.2345678901234568e17},
             "1000000000000000 1e+16 1.2345678901234568e+17"},
        Case{"{} {} {} {}", {0.0001, 1e-5, 1e-7, 1.5e-7}, "0.0001 1e-05 1e-07 1.5e-07"},
        Case{"{} {} {}", {0.000123456, 123e-20, 1e100}, "0.000123456 1.23e-18 1e+100"},
        Case{"{} {}", {5e-324, 2.2250738585072014e-308}, "5e-324 2.2250738585072014e-308"},
        Case{"{}", {1.7976931348623157e308}, "1.7976931348623157e+308"},
        // ... beside a power of two, where the nearest digits do not read back
        // but the same number of digits rounded the other way does ...
        Case{"{}", {std::ldexp(1.0, -1017)}, "7.120236347223045e-307"},
        Case{"{}", {std::ldexp(1.0f, 87)}, "1.5474251e+26"},
        // ... and for floats, in a float's own digits.
        Case{"{} {} {}", {0.1f, 1.0f / 3, 2.0f / 3}, "0.1 0.33333334 0.6666667"},
        Case{"{} {} {}", {9.81f, 123.456f, 33.333332f}, "9.81 123.456 33.333332"},
        Case{"{} {} {}", {0.016666668f, 1e-5f, 1e-7f}, "0.016666668 1e-05 1e-07"},
        Case{"{} {} {}", {1e10f, 1e16f, 16777216.0f}, "10000000000 1e+16 16777216"},
        Case{"{} {} {}",
             {3.4028235e38f, 1.17549435e-38f, 1.4e-45f},
             "3.4028235e+38 1.1754944e-38 1e-45"},
        Case{"{} {} {} {}", {kInf, -kInf, kNan, -kNan}, "inf -inf nan -nan"},
        // Decimals, rounded half to even on the exact value.
        Case{"{:.2f} {:.2f} {:.2f}", {0.125, 0.375, 2.675}, "0.12 0.38 2.67"},
        Case{"{:.2f} {:.2f} {:.2f}", {1.005, 0.015, 0.025}, "1.00 0.01 0.03"},
        Case{"{:.0f} {:.0f} {:.0f} {:.0f}", {0.5, 1.5, 2.5, 0.6}, "0 2 2 1"},
        Case{"{:.2f} {:.2f} {:.2f}", {-0.001, 0.0, 999.995}, "-0.00 0.00 1000.00"},
        Case{"({:.2f}, {:.2f}, {:.2f})", {0.5f, 1.0f / 3, -1.5f}, "(0.50, 0.33, -1.50)"},
        Case{"{:.2f} {:.2f}", {0.045f, 1e20}, "0.05 100000000000000000000.00"},
        Case{"{:f} {:.2f}", {1.0 / 3, kNan}, "0.333333 nan"},
        // Six significant digits, or as many as asked.
        Case{"{:g} {:g} {:g} {:g}", {0.0, 1.0, 0.1f, -2.5f}, "0 1 0.1 -2.5"},
        Case{"{:g} {:g} {:g}", {100000.0, 1000000.0, 1234567.0}, "100000 1e+06 1.23457e+06"},
        Case{"{:g} {:g} {:g}", {0.0001, 0.00001, 0.00012345678}, "0.0001 1e-05 0.000123457"},
        Case{"{:g} {:g} {:g}", {33.333332f, 9.9999995, 999999.5}, "33.3333 10 1e+06"},
        Case{"({:g}, {:g}) {:g}", {123.456f, 1e-10, -kInf}, "(123.456, 1e-10) -inf"},
        Case{"{:.3g} {:.1g} {:.0g}", {3.14159, 0.25, 7.5}, "3.14 0.2 8"}));

// Values of every kind through the template, as a call site writes them.
TEST(Format, PacksEachKindOfValue) {
    const std::string name = "board";
    const std::string_view view = "view";
    const char* cstr = "c";
    const unsigned long long big = 12345678901234ULL;
    const short small = -7;
    EXPECT_EQ(rt::Format("{} {} {} {} {} {:.1f} {}", name, view, cstr, big, small, 2.25f, 'z'),
              "board view c 12345678901234 -7 2.2 z");
    EXPECT_EQ(*rt::TryFormat("{0}/{0}", size_t{3}), "3/3");
}

// A pattern that does not parse: code's own patterns throw, and a string
// table's translation reads as written.
class MalformedPattern : public ::testing::TestWithParam<std::string_view> {};

TEST_P(MalformedPattern, ThrowsInCodeAndReadsAsWrittenFromATable) {
    const std::string pattern(GetParam());
    EXPECT_THROW(rt::Format(pattern, 1, "two"), std::invalid_argument);
    EXPECT_FALSE(rt::TryFormat(pattern, 1, "two").has_value());
    // A key missing from every table reads as itself: the pattern as written.
    EXPECT_EQ(tilerise::TextWith(pattern, {"1", "two"}), pattern);
}

INSTANTIATE_TEST_SUITE_P(Patterns, MalformedPattern,
                         ::testing::Values("score {", "score {0", "score }", "a } b", "{2}",
                                           "{} {} {}", "{0} {}", "{} {1}", "{x}", "{-1}", "{:x}",
                                           "{:.f}", "{:.2f}", "{1:.2f}", "{1:02}", "{:02d}",
                                           "{:<4}", "{:+}", "{:.3}", "{0:}}"));

// The same patterns written well fill in, both ways.
TEST(MalformedPattern, WrittenWellTheyFillIn) {
    EXPECT_EQ(rt::Format("score {0}, {1:5}|", 1, "two"), "score 1, two  |");
    EXPECT_EQ(tilerise::TextWith("score {0}, {1}", {"1", "two"}), "score 1, two");
}

}  // namespace
