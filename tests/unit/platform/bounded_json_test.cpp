#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/bounded_json.hpp"
#include "unit/platform/bad_text.hpp"

namespace {

using rt::kMaxJsonDepth;
using rt::ParseBoundedJson;

TEST(BoundedJson, TakesNestingUpToTheLimitAndRefusesOneLevelMore) {
    std::string error;
    auto deepest =
        ParseBoundedJson<nlohmann::ordered_json>(bad_text::NestedArrays(kMaxJsonDepth), &error);
    ASSERT_TRUE(deepest.has_value()) << error;
    EXPECT_TRUE(deepest->is_array());

    // Objects count as levels too, and so does the ordered kind the save uses.
    std::string objects;
    for (int i = 0; i < kMaxJsonDepth; ++i)
        objects += "{\"a\":";
    objects += "1" + std::string(kMaxJsonDepth, '}');
    EXPECT_TRUE(ParseBoundedJson<nlohmann::ordered_json>(objects).has_value());

    const std::string oneMore[] = {
        bad_text::NestedArrays(kMaxJsonDepth + 1),
        "{\"a\": " + bad_text::NestedArrays(kMaxJsonDepth) + "}",
        bad_text::NestedArrays(100000),
        // Millions of levels are refused at the limit, not built first.
        bad_text::NestedArrays(bad_text::kFiftyMegabytes, /*closed=*/false),
    };
    for (const std::string& text : oneMore) {
        error.clear();
        EXPECT_FALSE(ParseBoundedJson<nlohmann::ordered_json>(text, &error).has_value());
        EXPECT_EQ(error, "nested deeper than 64 levels");
    }
}

TEST(BoundedJson, ReportsParserErrorsInsteadOfThrowing) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"{\"a\": ", "syntax error"},
        {"{\"a\": 1e999}", "number overflow"},
        {"", "unexpected end of input"},
        {"[1] x", "end of input"},
    };
    // A NUL byte ends the text for the parser itself, so what follows one would
    // be dropped unseen.
    const std::string nulAfter("[1]\0[2]", 7);
    std::string nulError;
    EXPECT_FALSE(ParseBoundedJson<nlohmann::ordered_json>(nulAfter, &nulError).has_value());
    EXPECT_EQ(nulError, "a NUL byte at offset 3");
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseBoundedJson<nlohmann::ordered_json>(c.text, &error).has_value())
            << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
