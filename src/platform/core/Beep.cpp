#include "Beep.h"

#include <mutex>
#include <utility>

namespace {
std::mutex& beepMutex()
{
    static std::mutex mutex;
    return mutex;
}
BeepHandler& beepHandler()
{
    static BeepHandler handler;
    return handler;
}
} // namespace

void beep()
{
    BeepHandler handler;
    {
        std::lock_guard lock(beepMutex());
        handler = beepHandler();
    }
    if (handler)
        handler();
}

BeepHandler setBeepHandler(BeepHandler handler)
{
    std::lock_guard lock(beepMutex());
    return std::exchange(beepHandler(), std::move(handler));
}
