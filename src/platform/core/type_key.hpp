#pragma once

#include <type_traits>

namespace rt {

// A type's identity of our own: the address of a variable made once per type.
// The game looks components up by class and listeners up by signature; these
// keys answer that without the compiler's run-time type information, which the
// browser build leaves out (its type names alone were 39 KB of the module).
using TypeKey = const void*;

namespace detail {
// Writable on purpose: a constant might share its address with another one.
template <class T>
inline char typeKeyAnchor = 0;
}  // namespace detail

template <class T>
TypeKey KeyOf() {
    return &detail::typeKeyAnchor<std::remove_cv_t<T>>;
}

// The classes (interfaces, usually) a component class can also be found as,
// besides itself and the runtime's kinds: a class names them as
//   using FoundAs = rt::FoundAs<SomeInterface, OtherInterface>;
// and GetComponent<SomeInterface> or FindObjectOfType<OtherInterface> finds it.
template <class... Bases>
struct FoundAs {};

}  // namespace rt
