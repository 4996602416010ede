#pragma once

#include "Object.h"

#include <QString>

#include <vector>

class EventDescriptor;

/// What a listener of set-data events answers: whether the event was its own (and is now handled).
class KRUSetDataEventHandling {
public:
    virtual bool handleSetDataEvent(const EventDescriptor& event) = 0;

protected:
    ~KRUSetDataEventHandling() = default;
};

/// The one taker of set-data events ('core', 'setd') of the process. Each event is offered to the
/// listeners until one takes it; one that no listener takes goes on to the standard scripting
/// handler, so scripted "set" commands keep working. Listeners are retained. Main thread only.
class KRUSetDataEventListener : public Object {
    TV_OBJECT(KRUSetDataEventListener)
public:
    /// Made on first use, when it installs itself with the scripting-event manager.
    static KRUSetDataEventListener& sharedInstance();

    /// Ignores null; refuses (reporting it) an object that does not handle set-data events.
    void addListener(Object* listener);
    void removeListener(Object* listener);
    bool hasListener(const Object* listener) const;

    /// Answers the scripting-event manager's status for the event.
    int handleSetDataEvent(const EventDescriptor& event, EventDescriptor& reply);

protected:
    KRUSetDataEventListener();
    ~KRUSetDataEventListener() override;

private:
    std::vector<Ref<Object>> m_listeners;
};
