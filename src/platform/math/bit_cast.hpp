#pragma once

#include <bit>
#include <type_traits>

namespace rt {

// std::bit_cast where the standard library has it; the compiler's own built-in
// (which std::bit_cast is made of) where it does not yet (the browser build's).
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace rt
