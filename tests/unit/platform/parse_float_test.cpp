#include "platform/math/parse_float.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>

namespace {

struct FloatCase {
    std::string text;
    bool ok;
    float value;  // when ok (NaN: any NaN)
};

// Names the case by its text in test listings instead of its raw bytes.
void PrintTo(const FloatCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

// The browser build reads numbers with the portable reader; both must agree
// with each other and with what the markup and input bindings expect.
const FloatCase kCases[] = {
    {"0", true, 0.0f},
    {"1.5", true, 1.5f},
    {"-2.25", true, -2.25f},
    {".5", true, 0.5f},
    {"5.", true, 5.0f},
    {"1e3", true, 1000.0f},
    {"2.5E-1", true, 0.25f},
    {"1e+2", true, 100.0f},
    {"120", true, 120.0f},
    {"inf", true, INFINITY},
    {"-Infinity", true, -INFINITY},
    {"nan", true, NAN},
    {"", false, 0},
    {"-", false, 0},
    {".", false, 0},
    {"+1", false, 0},
    {" 1", false, 0},
    {"1 ", false, 0},
    {"1e", false, 0},
    {"1e+", false, 0},
    {"0x10", false, 0},
    {"1.2.3", false, 0},
    {"12%", false, 0},
    {"1e999", false, 0},
    {"abc", false, 0},
};

class ParseFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ParseFloatTest, BothReadersAgreeWithTheTable) {
    const FloatCase& c = GetParam();
    using Reader = bool (*)(std::string_view, float&);
    for (Reader read : {Reader{rt::ParseFloat}, Reader{rt::ParseFloatPortable}}) {
        float out = 42.0f;
        EXPECT_EQ(read(c.text, out), c.ok) << '"' << c.text << '"';
        if (!c.ok) {
            EXPECT_EQ(out, 42.0f) << "a rejected text leaves the value alone: " << c.text;
        } else if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(out)) << c.text;
        } else {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}

// The text spelled out: "-2.25" -> "TextMinus2Dot25", "" -> "TextEmpty". "Text"
// first, so "0" and "120" do not read as gtest's own indices; "x" upper case, so
// "0x10" does not read as an address in listings.
std::string CaseName(const ::testing::TestParamInfo<FloatCase>& p) {
    static const std::map<char, std::string> kSpelled = {
        {'-', "Minus"}, {'+', "Plus"}, {'.', "Dot"}, {' ', "Space"}, {'%', "Percent"}, {'x', "X"}};
    std::string name = "Text";
    for (const char ch : p.param.text) {
        const auto spelled = kSpelled.find(ch);
        name += spelled == kSpelled.end() ? std::string(1, ch) : spelled->second;
    }
    return p.param.text.empty() ? name + "Empty" : name;
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseFloatTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
