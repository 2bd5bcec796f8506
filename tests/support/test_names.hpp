#pragma once

// Names for the cases of parameterised tests. A case named after what it is
// keeps the same name from build to build, so `ctest -R`, timings and the
// history of a test follow it; gtest's default (an index, or the raw bytes of
// the case when it cannot be printed) does not.

#include <cctype>
#include <string>
#include <string_view>

namespace test_names {

// "a level that has begun" -> "ALevelThatHasBegun": each word capitalised,
// everything but letters and digits dropped.
inline std::string FromWords(std::string_view words) {
    std::string name;
    bool startOfWord = true;
    for (const char ch : words) {
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c)) {
            startOfWord = true;
            continue;
        }
        name += startOfWord ? static_cast<char>(std::toupper(c)) : ch;
        startOfWord = false;
    }
    return name;
}

// A fraction as whole hundredths: 0.25 -> "25", for names like "At25pc".
inline std::string Hundredths(float value) {
    return std::to_string(static_cast<long>(value * 100.0f + (value < 0 ? -0.5f : 0.5f)));
}

}  // namespace test_names
