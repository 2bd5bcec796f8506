#include "platform/math/parse_float.hpp"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

namespace rt {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

// [-] (digits [. digits] | . digits) [(e|E) [+|-] digits]
bool IsDecimal(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++exponent;
        }
        if (exponent == 0) return false;
    }
    return i == s.size();
}

}  // namespace

bool ParseFloatPortable(std::string_view text, float& out) {
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') body.remove_prefix(1);
    const bool special =
        EqualsNoCase(body, "inf") || EqualsNoCase(body, "infinity") || EqualsNoCase(body, "nan");
    if (!special && !IsDecimal(text)) return false;
    // strtof follows the C locale's decimal point, which the game never changes.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = value;
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
#if defined(__cpp_lib_to_chars)
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
#else
    return ParseFloatPortable(text, out);
#endif
}

}  // namespace rt
