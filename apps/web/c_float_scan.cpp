// The C library's floating-point readers, answered by the runtime's own
// (platform/math/float_scan.hpp): the library's reader and the 128-bit soft
// floating point it works in stay out of the module. The JSON parser reads
// its numbers through strtod, the runtime's text readers through strtof.
//
// The library keeps all of its readers in one file, and the C++ library's
// stold and number facets name the long double and locale ones, so all are
// here, or the linker would take that file as well. The "C" locale is the
// only one the page has. Nothing in the game reads a long double: those two
// stop the page rather than answer with a double's precision.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/math/float_scan.hpp"

extern "C" {

double strtod(const char* text, char** end) {
    return rt::ScanDouble(text, end);
}

float strtof(const char* text, char** end) {
    return rt::ScanFloat(text, end);
}

double strtod_l(const char* text, char** end, locale_t /*locale*/) {
    return rt::ScanDouble(text, end);
}

float strtof_l(const char* text, char** end, locale_t /*locale*/) {
    return rt::ScanFloat(text, end);
}

long double strtold(const char* /*text*/, char** /*end*/) {
    std::fputs("strtold: this build reads no long double\n", stderr);
    std::abort();
}

long double strtold_l(const char* text, char** end, locale_t /*locale*/) {
    return strtold(text, end);
}

}  // extern "C"
