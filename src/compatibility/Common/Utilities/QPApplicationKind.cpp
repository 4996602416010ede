#include "QPApplicationKind.h"

#include "KRUApplicationServices.h"

#include "Application.h"

#include <atomic>

namespace {

std::atomic<std::uint32_t>& qpCachedApplicationKind()
{
    static std::atomic<std::uint32_t> kind{0};
    return kind;
}

} // namespace

std::uint32_t QPApplicationKind()
{
    std::atomic<std::uint32_t>& cached = qpCachedApplicationKind();
    if (const std::uint32_t kind = cached.load())
        return kind;
    // Asked again until an application object answers: the kind is only known once it exists.
    if (const auto* services = dynamic_cast<const KRUApplicationServices*>(Application::existing()))
        cached.store(services->applicationKind());
    return cached.load();
}

void QPSetApplicationKind(std::uint32_t kind)
{
    qpCachedApplicationKind().store(kind);
}
