#pragma once
// The current locale as the formatters see it, and notice of its change.

#include "Locale.h"
#include "Object.h"

/// The current locale, taken from the platform at first use and kept until the current locale
/// changes. The caller does not own it; it stays valid until the next change.
Locale* KRUGetCurrentLocale();

/// Adds the observer (not retained) for the platform's current-locale-changed notification, from
/// any sender; the selector takes the notification. The observer must be removed before it goes.
void KRURegisterLocaleChangeObserver(Object* observer, Selector selector);
/// Removes the observer for that notification.
void KRURemoveLocaleChangeObserver(Object* observer);

namespace kru_detail {
/// Counts the changes of the current locale since the process started, so that a cache of
/// something derived from the locale can tell that it is stale.
unsigned currentLocaleGeneration();
} // namespace kru_detail
