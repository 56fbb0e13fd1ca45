#pragma once
// The one place that picks the coroutine header: the web toolchain's C++ library only has the
// experimental one.
#if __has_include(<coroutine>)
#include <coroutine>
namespace netful::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace netful::coro
#else
#include <experimental/coroutine>
namespace netful::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace netful::coro
#endif
