#include "KRUEventCounter.h"

#include "MutableDictionary.h"

TV_DEFINE_CLASS(KRUEventCounter, Object)

KRUEventCounter::KRUEventCounter() : mRecords(MutableDictionary::make()) {}

KRUEventCounter::~KRUEventCounter() = default;

KRUEventCounter& KRUEventCounter::sharedInstance()
{
    static KRUEventCounter* const shared = new KRUEventCounter; // lives for the process
    return *shared;
}

void KRUEventCounter::countItem(Object* item, Object* event)
{
    sharedInstance().count(item, event);
}

void KRUEventCounter::countItemInCurrentEvent(Object* item)
{
    // The core has no event loop of the toolkit's to ask for its current event.
    sharedInstance().count(item, nullptr);
}

void KRUEventCounter::count(Object*, Object*)
{
    // Counting records nothing in this system; the records stay empty and no timer starts.
}
