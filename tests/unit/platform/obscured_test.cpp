#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/obscured/obscured.hpp"
#include "platform/random/random.hpp"

namespace {

using json = nlohmann::ordered_json;
using rt::ObscuredBool;
using rt::ObscuredDouble;
using rt::ObscuredFloat;
using rt::ObscuredInt;

// The plain bits a serialised value stands for, checking the field widths.
template <class Wire>
uint64_t UnmaskedBits(const json& j) {
    EXPECT_TRUE(j.is_object()) << j.dump();
    EXPECT_EQ(j.size(), 2u) << j.dump();
    for (const char* field : {"key", "hidden"}) {
        EXPECT_TRUE(j.at(field).is_number_integer()) << j.dump();
        const int64_t v = j.at(field).get<int64_t>();
        EXPECT_GE(v, std::numeric_limits<Wire>::min()) << j.dump();
        EXPECT_LE(v, std::numeric_limits<Wire>::max()) << j.dump();
    }
    using Bits = std::make_unsigned_t<Wire>;
    const Bits key = std::bit_cast<Bits>(static_cast<Wire>(j.at("key").get<int64_t>()));
    const Bits hidden = std::bit_cast<Bits>(static_cast<Wire>(j.at("hidden").get<int64_t>()));
    return key ^ hidden;
}

// Through the text of a file, as the save file goes.
template <class O, class Json = json>
O ThroughText(const O& value) {
    Json j = value;
    return Json::parse(j.dump()).template get<O>();
}

TEST(Obscured, IntsAndBoolsRoundTripAndUnmaskToThePlainValue) {
    const int ints[] = {
        0, 1, -1, 42, -123456, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (int v : ints) {
        ObscuredInt o = v;
        EXPECT_EQ(static_cast<int>(ThroughText(o)), v);
        EXPECT_EQ(static_cast<int>(ThroughText<ObscuredInt, nlohmann::ordered_json>(o)), v);
        EXPECT_EQ(UnmaskedBits<int32_t>(json(o)), std::bit_cast<uint32_t>(v));
    }
    for (bool v : {false, true}) {
        ObscuredBool o = v;
        EXPECT_EQ(static_cast<bool>(ThroughText(o)), v);
        EXPECT_EQ(UnmaskedBits<int32_t>(json(o)), v ? 1u : 0u);
    }
}

TEST(Obscured, FloatsAndDoublesKeepTheirExactBits) {
    const float floats[] = {0.0f,
                            -0.0f,
                            1.5f,
                            -3.25f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::bit_cast<float>(0xFFC00001u)};
    for (float v : floats) {
        ObscuredFloat o = v;
        const float back = ThroughText(o);
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v)) << v;
        EXPECT_EQ(UnmaskedBits<int32_t>(json(o)), std::bit_cast<uint32_t>(v)) << v;
    }
    const double doubles[] = {0.0,
                              -0.0,
                              0.1,
                              -1e300,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              1063357200.25};
    for (double v : doubles) {
        ObscuredDouble o = v;
        const double back = ThroughText(o);
        EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(v)) << v;
        EXPECT_EQ(UnmaskedBits<int64_t>(json(o)), std::bit_cast<uint64_t>(v)) << v;
    }
    EXPECT_TRUE(std::isnan(static_cast<float>(ThroughText(ObscuredFloat(NAN)))));
}

TEST(Obscured, EveryWriteTakesAFreshKey) {
    ObscuredInt o = 5;
    const json first = o;
    const json second = o;
    EXPECT_NE(first.at("key"), second.at("key"));
    EXPECT_NE(first.at("hidden"), second.at("hidden"));

    // In memory too: each assignment re-masks, two equal values differ.
    const auto key = o.Key();
    o = 5;
    EXPECT_NE(o.Key(), key);
    ObscuredInt other = 5;
    EXPECT_NE(other.Key(), o.Key());
    EXPECT_EQ(o.Hidden() ^ o.Key(), 5u);
}

TEST(Obscured, MaskingNeverDrawsFromTheGameRandomSource) {
    rt::Random::InitState(7);
    const int expected = rt::Random::Range(0, 1 << 30);
    rt::Random::InitState(7);
    ObscuredInt counter = 0;
    for (int i = 0; i < 100; ++i)
        ++counter;
    ObscuredDouble d = 1.0;
    json j = d;
    d = j.get<ObscuredDouble>();
    EXPECT_EQ(rt::Random::DrawCount(), 0u);
    EXPECT_EQ(rt::Random::Range(0, 1 << 30), expected);
}

TEST(Obscured, BehavesAsThePlainValueInGameCode) {
    ObscuredInt n = 5;
    ++n;
    n += 4;
    EXPECT_EQ(n++, 10);
    n -= 1;
    n *= 3;
    n /= 2;
    n %= 7;
    EXPECT_EQ(n, 1);  // (11 - 1) * 3 / 2 % 7
    EXPECT_EQ(n--, 1);
    EXPECT_TRUE(n < 1 && n >= 0 && n == 0);
    ObscuredInt m = -3;
    EXPECT_TRUE(m < n);
    EXPECT_EQ(n + m, -3);
    EXPECT_EQ(std::to_string(m), "-3");

    ObscuredBool flag;
    EXPECT_FALSE(flag);
    flag = !flag;
    EXPECT_TRUE(flag);

    ObscuredFloat f;
    f += 0.5f;
    f *= 3.0f;
    EXPECT_FLOAT_EQ(f, 1.5f);
    ObscuredDouble d = 2;
    d /= 4;
    EXPECT_DOUBLE_EQ(d, 0.5);
    EXPECT_GT(d, f - 1.1f);
}

TEST(Obscured, ReadsBareValuesAsAHandWrittenFileHoldsThem) {
    EXPECT_EQ(json(42).get<ObscuredInt>(), 42);
    EXPECT_EQ(json(-7).get<ObscuredInt>(), -7);
    EXPECT_EQ(json(true).get<ObscuredBool>(), true);
    EXPECT_EQ(json(false).get<ObscuredBool>(), false);
    EXPECT_FLOAT_EQ(json(1.25).get<ObscuredFloat>(), 1.25f);
    EXPECT_FLOAT_EQ(json(2).get<ObscuredFloat>(), 2.0f);
    EXPECT_DOUBLE_EQ(json::parse("1e-300").get<ObscuredDouble>(), 1e-300);
    EXPECT_DOUBLE_EQ(json(-3).get<ObscuredDouble>(), -3.0);
    // Fields beside the two are ignored; the order does not matter.
    EXPECT_EQ(json::parse(R"({"hidden": 6, "key": 3, "note": "x"})").get<ObscuredInt>(), 5);
}

TEST(Obscured, RefusesWhatIsNotItsType) {
    struct Case {
        const char* type;
        const char* text;
    };
    const Case cases[] = {
        {"int", R"("5")"},
        {"int", "null"},
        {"int", "1.5"},
        {"int", "true"},
        {"int", "[1]"},
        {"int", "4294967296"},
        {"int", "-2147483649"},
        {"int", R"({"key": 1})"},
        {"int", R"({"hidden": 1})"},
        {"int", R"({"key": "1", "hidden": 1})"},
        {"int", R"({"key": 1.0, "hidden": 1})"},
        {"int", R"({"key": 4294967295, "hidden": 0})"},
        {"bool", "1"},
        {"bool", R"("true")"},
        {"bool", R"({"key": 0, "hidden": 2})"},
        {"bool", R"({"key": -1, "hidden": 0})"},
        {"float", R"("1.5")"},
        {"float", "1e300"},
        {"float", "false"},
        {"float", R"({"key": 0, "hidden": 2147483648})"},
        {"double", "true"},
        {"double", "null"},
        {"double", R"({"key": 0, "hidden": 9223372036854775808})"},
    };
    for (const auto& c : cases) {
        const json j = json::parse(c.text);
        const std::string type = c.type;
        try {
            if (type == "int") (void)j.get<ObscuredInt>();
            if (type == "bool") (void)j.get<ObscuredBool>();
            if (type == "float") (void)j.get<ObscuredFloat>();
            if (type == "double") (void)j.get<ObscuredDouble>();
            ADD_FAILURE() << type << " accepted " << c.text;
        } catch (const json::type_error& e) {
            EXPECT_NE(std::string(e.what()).find("obscured " + type), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
