#pragma once
// The current locale as the formatters see it, and notice of its change.

#include "Locale.h"
#include "Object.h"

#include <mutex>

/// The current locale, taken from the platform at first use and kept until the current locale
/// changes. The caller does not own it; it stays valid until the next change.
Locale* KRUGetCurrentLocale();

/// Adds the observer (not retained) for the platform's current-locale-changed notification, from
/// any sender; the selector takes the notification. The observer must be removed before it goes.
void KRURegisterLocaleChangeObserver(Object* observer, Selector selector);
/// Removes the observer for that notification.
void KRURemoveLocaleChangeObserver(Object* observer);

/// The slot of a shared instance that follows the current locale: made on first use and registered
/// for the locale change, whose handler empties the slot. Any thread may use it, and an instance
/// taken from it stays alive for its holder after the change has emptied the slot.
template <class T>
class KRULocaleFollowingSlot {
public:
    explicit KRULocaleFollowingSlot(Selector changed) : mChanged(changed) {}

    /// The instance in the slot, made by `make` (answering a `Ref<T>`) when the slot is empty.
    template <class Make>
    Ref<T> get(Make make)
    {
        std::lock_guard lock(mMutex);
        if (!mInstance) {
            mInstance = make();
            KRURegisterLocaleChangeObserver(mInstance.get(), mChanged);
        }
        return mInstance;
    }
    /// Empties the slot and answers what it held; the caller unregisters it.
    Ref<T> take()
    {
        std::lock_guard lock(mMutex);
        return std::move(mInstance);
    }

private:
    std::mutex mMutex;
    Selector mChanged;
    Ref<T> mInstance;
};

namespace kru_detail {
/// Counts the changes of the current locale since the process started, so that a cache of
/// something derived from the locale can tell that it is stale.
unsigned currentLocaleGeneration();
} // namespace kru_detail
