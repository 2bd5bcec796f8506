#include <gtest/gtest.h>

#include <string>

#include "platform/storage/base64.hpp"

namespace {

using rt::Base64;

TEST(Base64, MatchesTheStandardTestVectors) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // The two last letters of the alphabet and high bytes.
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
        {std::string("\x00\x00", 2), "AAA="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::Encode(c.bytes), c.text);
        auto decoded = Base64::Decode(c.text);
        ASSERT_TRUE(decoded.has_value()) << c.text;
        EXPECT_EQ(*decoded, c.bytes) << c.text;
    }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryLength) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    for (size_t len = 0; len <= bytes.size(); len += 1) {
        const std::string part = bytes.substr(bytes.size() - len);
        const std::string text = Base64::Encode(part);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        auto back = Base64::Decode(text);
        ASSERT_TRUE(back.has_value()) << len;
        EXPECT_EQ(*back, part) << len;
    }
}

TEST(Base64, RefusesMalformedText) {
    const std::string bad[] = {
        "Zg",          // not a multiple of four
        "Zg=",         // padding short
        "Zm9vY",       // one character too many
        "Z===",        // three pad characters
        "====",        // nothing but padding
        "=Zg=",        // padding first
        "Zg==Zg==",    // padding inside the text
        "Zm=v",        // padding before a letter
        "Zh==",        // bits set in the padded part
        "Zm9=",        // same, one pad character
        "Zm9v\nYg==",  // line break inside
        "Zm9v Yg==",   // space inside
        "Zm-v",        // URL-safe alphabet
        "Zm_v",        // URL-safe alphabet
        "Zm9v!A==",    // punctuation
        "\xc3\xa9"
        "AA",                     // non-ASCII
        std::string("Zm\0v", 4),  // NUL inside
    };
    for (const auto& text : bad)
        EXPECT_FALSE(Base64::Decode(text).has_value()) << '"' << text << '"';
}

TEST(Base64, AcceptsSurroundingWhitespaceOnly) {
    EXPECT_EQ(Base64::Decode("Zm9vYg==\n"), "foob");
    EXPECT_EQ(Base64::Decode(" \tZm9vYg==\r\n"), "foob");
    EXPECT_EQ(Base64::Decode("\n"), "");
}

}  // namespace
