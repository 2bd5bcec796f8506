// The C library's snprintf and vsnprintf, answered by the runtime's own
// (platform/text/c_print.hpp): the library's printf, with its float writer
// and its long double arguments, stays out of the module. What calls these on
// the page: the JSON writer's and reader's escapes, the C++ library's error
// texts and its file system's error messages.
#include <cstdarg>
#include <cstdio>

#include "platform/text/c_print.hpp"

extern "C" {

int vsnprintf(char* out, size_t size, const char* format, va_list args) {
    return rt::PrintC(out, size, format, args);
}

int snprintf(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = rt::PrintC(out, size, format, args);
    va_end(args);
    return length;
}

}  // extern "C"
