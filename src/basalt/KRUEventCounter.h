#pragma once

#include "Object.h"

class MutableDictionary;

/// Counts items per event; this system records nothing with it.
class KRUEventCounter final : public Object {
    TV_OBJECT(KRUEventCounter)
public:
    static KRUEventCounter& sharedInstance();
    static void countItem(Object* item, Object* event);
    /// Counts the item in the application's current event.
    static void countItemInCurrentEvent(Object* item);

protected:
    ~KRUEventCounter() override;

private:
    KRUEventCounter();
    void count(Object* item, Object* event);

    double mEventTimestamp = 0.0;
    Ref<Object> mEventResetTimer;
    Ref<MutableDictionary> mRecords;
};
