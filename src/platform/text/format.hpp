#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace rt {

// One value to be written into a pattern, kept by kind: the formatter itself is
// one function that is not a template, so a call site only packs its values.
// A text argument refers to the caller's characters; it lives no longer than
// the call.
struct FormatArg {
    enum class Kind : uint8_t { Bool, Char, Signed, Unsigned, Float, Double, Text };

    Kind kind = Kind::Text;
    bool boolean = false;
    char character = 0;
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    double real = 0.0;  // a float's value widened (exactly) for Kind::Float
    std::string_view text;

    FormatArg(bool v) : kind(Kind::Bool), boolean(v) {}
    FormatArg(char v) : kind(Kind::Char), character(v) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, char>) FormatArg(T v) : kind(Kind::Signed), signedValue(v) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v)
        : kind(Kind::Unsigned), unsignedValue(v) {}
    FormatArg(float v) : kind(Kind::Float), real(v) {}
    FormatArg(double v) : kind(Kind::Double), real(v) {}
    FormatArg(const char* v) : text(v) {}
    FormatArg(std::string_view v) : text(v) {}
    FormatArg(const std::string& v) : text(v) {}
};

// Fills a pattern with values, the same text on every platform:
//   {}          the next value; {0} .. {9} (any index) the value at that place.
//               One pattern numbers all its fields or none.
//   {{ and }}   a brace.
//   {:N}        at least N characters wide: numbers to the right, the rest
//               (and nan or inf) to the left, filled with spaces.
//   {:0N}       a number at least N wide with zeros after its sign ("-005");
//               nan or inf with spaces before it.
//   {:.Nf}      a float or double with N decimals, rounded half to even on its
//               exact value; {:f} is {:.6f}.
//   {:g}        a float or double with 6 significant digits ({:.Ng}: N), no
//               trailing zeros, in exponent form below 1e-4 or from 1e+N on.
// A float or double in a plain {} is the shortest text that reads back to the
// same value ("0.1" for 0.1f, "1" for 1.0), in exponent form ("1e-07",
// "1.5e+16") below 1e-4 or from 1e+16 on; "nan", "inf", "-inf", "-0" as well.
// Integers of every width, bool ("true"/"false"), char (the character), and
// text (const char*, std::string, std::string_view).
//
// Anything else is a malformed pattern: a lone brace, a field that does not
// close, an index past the values, fields both numbered and not, a
// field layout not listed above or not fitting its value (decimals of an
// integer, zeros before a text). Format throws std::invalid_argument for it;
// TryFormat answers nullopt, for patterns that come from outside the code.
std::optional<std::string> TryFormatArgs(std::string_view pattern, std::span<const FormatArg> args);
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
    const std::array<FormatArg, sizeof...(A)> packed{FormatArg(args)...};
    return FormatArgs(pattern, packed);
}

template <class... A>
std::optional<std::string> TryFormat(std::string_view pattern, const A&... args) {
    const std::array<FormatArg, sizeof...(A)> packed{FormatArg(args)...};
    return TryFormatArgs(pattern, packed);
}

}  // namespace rt
