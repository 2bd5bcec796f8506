#pragma once

namespace rt {

// Reads a number the way the C library's strtod and strtof do in the "C"
// locale: leading blanks, an optional sign, then decimal digits with an
// optional point and exponent, a hexadecimal number (0x, an optional point, an
// optional binary exponent p), inf / infinity or nan / nan(chars), case aside.
// The result is the nearest double (float), ties to even, read straight from
// the text (a float is not rounded twice through a double). *end (when end is
// not null) points past what was read, or at text when nothing was; errno is
// ERANGE when the result overflowed, or lies below the smallest normal number
// and is not exact.
//
// The browser build reads every floating-point number through these: the C
// library's own scanner works in 128-bit soft floating point, 9 KB of the
// module for a game that reads a few hundred numbers at start.
double ScanDouble(const char* text, char** end);
float ScanFloat(const char* text, char** end);

}  // namespace rt
