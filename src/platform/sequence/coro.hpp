#pragma once

// Coroutine support lives in <coroutine> on current toolchains and still under
// <experimental/coroutine> on some (the web build's libc++); both give the same
// three names used here.
#if __has_include(<coroutine>)
#include <coroutine>
namespace rt::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace rt::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace rt::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace rt::coro
#else
#error "no coroutine support"
#endif
