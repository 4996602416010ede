#include "KRULocaleServices.h"

#include "NotificationCenter.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<unsigned> sGeneration{0};

void watchLocaleChanges()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static NotificationToken token = NotificationCenter::defaultCenter().addObserver(
            Locale::CurrentLocaleDidChangeNotification, nullptr,
            [](Notification&) { sGeneration.fetch_add(1, std::memory_order_relaxed); });
    });
}

} // namespace

unsigned kru_detail::currentLocaleGeneration()
{
    watchLocaleChanges();
    return sGeneration.load(std::memory_order_relaxed);
}

Locale* KRUGetCurrentLocale()
{
    static Ref<Locale> cached;
    static unsigned generation = 0;
    const unsigned now = kru_detail::currentLocaleGeneration();
    if (!cached || generation != now) {
        cached = Locale::current();
        generation = now;
    }
    return cached.get();
}

void KRURegisterLocaleChangeObserver(Object* observer, Selector selector)
{
    NotificationCenter::defaultCenter().addObserver(observer, selector, Locale::CurrentLocaleDidChangeNotification,
                                                    nullptr);
}

void KRURemoveLocaleChangeObserver(Object* observer)
{
    NotificationCenter::defaultCenter().removeObserver(observer, Locale::CurrentLocaleDidChangeNotification, nullptr);
}
