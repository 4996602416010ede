#pragma once

#include <functional>

namespace detail {
/// Runs `call`; an exception escaping it is written to standard error and goes no further. The
/// run loop dispatches every callout through this so that one failing callout does not stop it.
/// It stands in until the platform's shared guarded call and log line exist, which replace it.
void runCaught(const std::function<void()>& call) noexcept;
} // namespace detail
