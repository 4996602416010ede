#include "HelpManager.h"

#include <mutex>

namespace {

std::mutex& helpManagerMutex()
{
    static std::mutex mutex;
    return mutex;
}

HelpManager::Handler& helpManagerHandler()
{
    static HelpManager::Handler handler;
    return handler;
}

} // namespace

void HelpManager::openHelpAnchor(const QString& anchor, const QString& book)
{
    if (book.isEmpty())
        return;
    Handler handler;
    {
        std::lock_guard lock(helpManagerMutex());
        handler = helpManagerHandler();
    }
    if (handler)
        handler(anchor, book);
}

HelpManager::Handler HelpManager::setHandler(Handler handler)
{
    std::lock_guard lock(helpManagerMutex());
    std::swap(handler, helpManagerHandler());
    return handler;
}
