// The runtime's own vsnprintf (the browser build's) against this machine's C
// library: the same text and the same length for every conversion it writes,
// into a buffer that fits, one that cuts the text short, and none.
#include "platform/text/c_print.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Written {
    std::string text;
    int length = 0;
};

Written Ours(std::size_t size, const char* format, ...) {
    std::vector<char> buffer(size + 1, '#');
    std::va_list args;
    va_start(args, format);
    const int length = rt::PrintC(size == 0 ? nullptr : buffer.data(), size, format, args);
    va_end(args);
    // What lies past the size must stay untouched.
    EXPECT_EQ(buffer[size], '#') << format;
    return {size == 0 ? std::string() : std::string(buffer.data()), length};
}

// The C library's answer, and ours for a buffer of every size up to a little
// more than the text.
template <class... Args>
void ExpectLikeC(const char* format, Args... args) {
    char expected[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    const int length = std::snprintf(expected, sizeof expected, format, args...);
#pragma GCC diagnostic pop
    ASSERT_GE(length, 0) << format;
    ASSERT_LT(length, static_cast<int>(sizeof expected)) << format;
    for (std::size_t size = 0; size <= static_cast<std::size_t>(length) + 2; ++size) {
        const Written ours = Ours(size, format, args...);
        EXPECT_EQ(ours.length, length) << format << " into " << size;
        const std::string want =
            size == 0 ? std::string() : std::string(expected).substr(0, size - 1);
        EXPECT_EQ(ours.text, want) << format << " into " << size;
    }
}

TEST(CPrint, IntConversionsWithFlagsWidthAndPrecision) {
    const char* formats[] = {"%d",    "%i",     "%5d",  "%-5d|", "%05d",    "%+d",    "%+05d",
                             "% d",   "% 5d",   "%.3d", "%8.3d", "%-8.3d|", "%08.3d", "%.0d|",
                             "%u",    "%7u",    "%x",   "%X",    "%#x",     "%#X",    "%08x",
                             "%#08x", "%-#8x|", "%.4X", "%#.4x", "%o",      "%#o",    "%#.0o|",
                             "%#5o",  "%c",     "%3c|", "%-3c|", "%%%d%%"};
    const int values[] = {0, 1, -1, 7, -42, 255, 4096, 65535, 123456789, INT_MAX, INT_MIN};
    for (const char* format : formats)
        for (int value : values)
            ExpectLikeC(format, value);
}

TEST(CPrint, LengthModifiers) {
    const long long wide[] = {0, -1, 300, LLONG_MAX, LLONG_MIN, 1LL << 40};
    for (long long v : wide) {
        ExpectLikeC("%lld|%llx|%llu", v, v, static_cast<unsigned long long>(v));
        ExpectLikeC("%ld|%lx|%-12lu|", static_cast<long>(v), static_cast<unsigned long>(v),
                    static_cast<unsigned long>(v));
        ExpectLikeC("%zu|%zx|%zd", static_cast<std::size_t>(v), static_cast<std::size_t>(v),
                    static_cast<std::ptrdiff_t>(v));
        ExpectLikeC("%jd|%ju|%td", static_cast<std::intmax_t>(v), static_cast<std::uintmax_t>(v),
                    static_cast<std::ptrdiff_t>(v));
        // hh and h cut the int they are given down to a char and a short.
        ExpectLikeC("%hhd|%hhu|%hd|%hu|%hx", static_cast<int>(v), static_cast<int>(v),
                    static_cast<int>(v), static_cast<int>(v), static_cast<int>(v));
    }
}

TEST(CPrint, StringsAndStarArguments) {
    const char* texts[] = {"", "a", "filesystem error", "caf\xc3\xa9"};
    for (const char* text : texts) {
        ExpectLikeC("%s", text);
        ExpectLikeC("[%10s]", text);
        ExpectLikeC("[%-10s]", text);
        ExpectLikeC("[%.3s]", text);
        ExpectLikeC("[%*s][%-*s]", 6, text, 6, text);
        ExpectLikeC("[%.*s]", 2, text);
        ExpectLikeC("in %s: %s [%s]", "copy_file", text, "/data/a b");
    }
    // A negative width from * is the - flag; a negative precision is none.
    ExpectLikeC("[%*d][%.*d]", -6, 42, -3, 42);
    ExpectLikeC("[%*x]", 9, 0xbeefU);
}

TEST(CPrint, TheLibrariesOwnFormats) {
    // The JSON writer's and reader's escapes, the C++ library's error text.
    for (unsigned code : {0x0U, 0x1fU, 0x7fU, 0xd83dU, 0xffffU}) {
        ExpectLikeC("\\u%04x", code);
        ExpectLikeC("\\u%04x\\u%04x", code, code + 1);
        ExpectLikeC("<U+%.4X>", code);
    }
    ExpectLikeC("Unknown error %d", 4242);
    int anything = 0;
    ExpectLikeC("%p", static_cast<void*>(&anything));
}

TEST(CPrint, FloatsTakeTheirArgumentAndWriteAMark) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"%f %d", "? 7"},      {"%.3e|%s", "?|ok"}, {"%5g|%d", "    ?|7"},
        {"%-4a|%d", "?   |7"}, {"%Lf %d", "? 7"},   {"%G%d", "?7"},
    };
    for (const Case& c : cases) {
        char out[32];
        std::string format = c.format;
        Written ours;
        if (format.find('L') != std::string::npos)
            ours = Ours(sizeof out, c.format, 1.5L, 7);
        else if (format.find("%s") != std::string::npos)
            ours = Ours(sizeof out, c.format, 1.5, "ok");
        else
            ours = Ours(sizeof out, c.format, 1.5, 7);
        EXPECT_EQ(ours.text, c.expected) << c.format;
        EXPECT_EQ(ours.length, static_cast<int>(std::string(c.expected).size())) << c.format;
    }
}

TEST(CPrint, UnknownConversionsAndATrailingPercentStayAsWritten) {
    EXPECT_EQ(Ours(32, "%y|%5k|%").text, "%y|%5k|%");
    EXPECT_EQ(Ours(32, "100%").length, 4);
}

}  // namespace
