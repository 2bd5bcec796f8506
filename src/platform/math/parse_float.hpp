#pragma once

#include <string_view>

namespace rt {

// A whole text as a float, the way std::from_chars reads it: an optional minus,
// decimal digits with an optional point and exponent, or inf / infinity / nan;
// no leading blank or plus, nothing left over, nothing out of range. False
// leaves `out` unchanged.
bool ParseFloat(std::string_view text, float& out);

// The same reading without std::from_chars, for standard libraries that have
// none for floating point (the browser build's). ParseFloat uses it there.
bool ParseFloatPortable(std::string_view text, float& out);

}  // namespace rt
