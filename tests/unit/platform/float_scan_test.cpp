// The runtime's own strtod / strtof (the browser build's) against this
// machine's C library, which rounds exactly: the same bits, the same end and
// the same ERANGE for hand-picked edges and for many generated numbers.
#include "platform/math/float_scan.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Read {
    uint64_t bits = 0;
    std::ptrdiff_t length = 0;
    bool range = false;
    bool nan = false;
};

template <class T>
uint64_t BitsOf(T value) {
    if constexpr (sizeof(T) == 8) {
        uint64_t b = 0;
        std::memcpy(&b, &value, sizeof value);
        return b;
    } else {
        uint32_t b = 0;
        std::memcpy(&b, &value, sizeof value);
        return b;
    }
}

template <class T, class F>
Read ReadWith(const std::string& text, F scan) {
    char* end = nullptr;
    errno = 0;
    const T value = scan(text.c_str(), &end);
    Read r;
    r.range = errno == ERANGE;
    r.length = end - text.c_str();
    r.nan = std::isnan(value);
    r.bits = r.nan ? 0 : BitsOf(value);
    return r;
}

Read OursDouble(const std::string& t) {
    return ReadWith<double>(t, rt::ScanDouble);
}
Read LibcDouble(const std::string& t) {
    return ReadWith<double>(t, [](const char* s, char** e) { return std::strtod(s, e); });
}
Read OursFloat(const std::string& t) {
    return ReadWith<float>(t, rt::ScanFloat);
}
Read LibcFloat(const std::string& t) {
    return ReadWith<float>(t, [](const char* s, char** e) { return std::strtof(s, e); });
}

::testing::AssertionResult SameAsLibc(const std::string& text, bool checkRange = true) {
    const Read od = OursDouble(text), ld = LibcDouble(text);
    const Read of = OursFloat(text), lf = LibcFloat(text);
    auto differs = [checkRange](const Read& a, const Read& b) {
        return a.bits != b.bits || a.length != b.length || a.nan != b.nan ||
               (checkRange && a.range != b.range);
    };
    if (differs(od, ld)) {
        return ::testing::AssertionFailure()
               << "double \"" << text << "\": ours " << std::hex << od.bits << std::dec << " len "
               << od.length << " range " << od.range << ", libc " << std::hex << ld.bits << std::dec
               << " len " << ld.length << " range " << ld.range;
    }
    if (differs(of, lf)) {
        return ::testing::AssertionFailure()
               << "float \"" << text << "\": ours " << std::hex << of.bits << std::dec << " len "
               << of.length << " range " << of.range << ", libc " << std::hex << lf.bits << std::dec
               << " len " << lf.length << " range " << lf.range;
    }
    return ::testing::AssertionSuccess();
}

class FloatScanEdges : public ::testing::TestWithParam<const char*> {};

TEST_P(FloatScanEdges, ReadsAsTheCLibraryDoes) {
    EXPECT_TRUE(SameAsLibc(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FloatScanEdges,
    ::testing::Values(
        // plain numbers, signs, blanks, what is left over
        "0", "-0", "+0", "0.0", "-0.000", "1", "-1", "  \t\n42", "3.25abc", "1e", "1e+", "1e-x",
        "1.5E3", ".5", "5.", "-.5e-1", ".", "-", "+.e3", "", "abc", "00012.5000", "1..2", "0.1",
        "0.2", "0.3", "1.1", "2.5", "123456789", "0.000001", "1e23", "8.5e-5",
        // ties to even and the digits just past them
        "9007199254740993", "9007199254740993.0000000000000000001", "9007199254740995", "16777217",
        "16777217.000001", "16777219", "2.00000011920928955078125",
        "2.0000001192092895507812500000000000000000001",
        // the largest, overflow, the smallest normal and below it
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309",
        "-1e400", "3.4028234663852886e38", "3.4028235677973366e38", "3.5e38",
        "2.2250738585072014e-308", "2.2250738585072011e-308", "2.2250738585072013e-308",
        "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-330",
        "1e-400", "1.17549435e-38", "1.4e-45", "7e-46", "1e-50", "0e-999999", "0e999999",
        "1e99999999999",
        // long texts: more digits than the scanner keeps
        "0.1000000000000000055511151231257827021181583404541015625",
        "0.10000000000000000555111512312578270211815834045410156250000000000000000000001",
        "123456789012345678901234567890123456789012345678901234567890e-40",
        // special values
        "inf", "-INF", "Infinity", "infinit", "nan", "-nan", "NaN(123abc)", "nan(", "nan(x", "nanx",
        // hexadecimal
        "0x1p3", "0x1.8p1", "-0X.8P-1", "0x", "0xg", "0x.p1", "0x1p", "0x1p+",
        "0xffffffffffffffffff", "0x1.fffffffffffff8p0", "0x1.fffffffffffff7ffffffffp0",
        "0x1.000001p0", "0x1p-1074", "0x1p-1075", "0x1.0000000000001p-1075", "0x1p1024", "0x1p-149",
        "0x1p-150", "0x0.000p99"));

// Every generated text of digits, point and exponent reads the same; the
// exponents cluster where the formats run out of bits.
TEST(FloatScan, GeneratedNumbersReadAsTheCLibraryDoes) {
    std::mt19937_64 gen(20261225);
    const std::vector<int> lengths = {1, 2, 7, 9, 15, 16, 17, 18, 19, 20, 25, 40, 120};
    const std::vector<int> exponents = {0,    1,    -1,   5,   -5,  22,  -22,  23,   38,
                                        -38,  -45,  -46,  300, 308, 309, -307, -308, -320,
                                        -323, -324, -325, 17,  -17, 100, -100};
    int checked = 0;
    for (int round = 0; round < 4000; ++round) {
        const int length = lengths[gen() % lengths.size()];
        std::string digits;
        for (int i = 0; i < length; ++i)
            digits += static_cast<char>('0' + gen() % 10);
        const int point = static_cast<int>(gen() % (length + 1));
        std::string text =
            (gen() % 2 == 0 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
        const int exponent =
            exponents[gen() % exponents.size()] + static_cast<int>(gen() % 5) - 2 - point + length;
        text += "e" + std::to_string(exponent - length + point);
        ASSERT_TRUE(SameAsLibc(text));
        // The shortest texts of random bit patterns, as a writer prints them.
        const uint64_t bits = gen();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isnan(d)) {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.17g", d);
            ASSERT_TRUE(SameAsLibc(buffer));
        }
        ++checked;
    }
    EXPECT_EQ(checked, 4000);
}

}  // namespace
