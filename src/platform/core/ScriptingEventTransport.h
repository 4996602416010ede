#pragma once

#include "Object.h"

class EventDescriptor;

/// How a scripting event leaves this process and how events from others come in. This one
/// carries events within the process only: an event addressed to the current process is
/// dispatched at once; any other target is not found. Another transport replaces it where events
/// must cross processes (or, in tests, to stand for another application).
class ScriptingEventTransport : public Object {
    TV_OBJECT(ScriptingEventTransport)
public:
    enum class SendMode { NoReply, WaitReply };

    static Ref<ScriptingEventTransport> create();

    /// Sends the event to its target; with `WaitReply`, `reply` (when given) receives the answer.
    /// Answers 0 or an error (ScriptingEventManager's codes).
    virtual int send(const EventDescriptor& event, SendMode mode, int timeoutTicks, Ref<EventDescriptor>* reply);

    /// Whether the target descriptor is this process: the serial number of the current process
    /// (high 0, low 2, or low our pid).
    static bool targetsCurrentProcess(const EventDescriptor* target);

protected:
    ScriptingEventTransport();
    ~ScriptingEventTransport() override;
};
