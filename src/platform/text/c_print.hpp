#pragma once

#include <cstdarg>
#include <cstddef>

namespace rt {

// Writes like the C library's vsnprintf, for the conversions the libraries in
// the browser build use: d i u x X o c s p and %%, with the flags - 0 + space
// and #, a width and a precision (numbers or *), and the lengths hh h l ll z j
// t. At most size - 1 characters and a terminating zero go to out (nothing
// when size is 0); the result is the length the whole text has.
//
// A floating-point conversion (e f g a, either case) takes its argument, so
// the ones after it still line up, and writes "?" in its place: the game
// formats its numbers itself, and the C library's float writer is the biggest
// part of its printf. A conversion it does not know is copied as it stands.
//
// The browser build answers snprintf and vsnprintf with this, so that the
// JSON writer's escapes and the C++ library's error texts do not bring the
// whole of the C library's printf into the module.
int PrintC(char* out, std::size_t size, const char* format, std::va_list args);

}  // namespace rt
