#include "CaughtCall.h"

#include <cstdio>
#include <exception>

namespace detail {

void runCaught(const std::function<void()>& call) noexcept
{
    try {
        call();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Exception caught at run-loop dispatch, going on: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Exception caught at run-loop dispatch, going on: unknown exception\n");
    }
}

} // namespace detail
