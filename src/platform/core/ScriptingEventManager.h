#pragma once

#include "EventDescriptor.h"
#include "Object.h"
#include "ScriptingEventTransport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

/// The scripting events this process takes and sends. Handlers are found by event class and
/// identifier; an event no handler is installed for goes to the standard handler, which is the
/// toolkit's own scripting (installed by it; without it such events answer EventNotHandled).
/// Events travel through the transport in use. Main thread only.
class ScriptingEventManager : public Object {
    TV_OBJECT(ScriptingEventManager)
public:
    static constexpr int NoError = 0;
    static constexpr int EventNotHandled = -1708;
    static constexpr int ProcessNotFound = -600;
    static constexpr int ReplyParseError = -1701;
    /// The reply's event class and identifier ('aevt', 'ansr').
    static constexpr DescriptorType ReplyClass = fourCharCode("aevt");
    static constexpr DescriptorType ReplyID = fourCharCode("ansr");
    /// The reply's error-number keyword ('errn').
    static constexpr DescriptorType ErrorNumberKeyword = fourCharCode("errn");

    /// Answers 0 when it handled the event, else an error; fills the reply's parameters.
    using Handler = std::function<int(const EventDescriptor& event, EventDescriptor& reply)>;

    static ScriptingEventManager& shared();

    void setEventHandler(DescriptorType eventClass, DescriptorType eventID, Handler handler);
    void removeEventHandler(DescriptorType eventClass, DescriptorType eventID);
    bool hasEventHandler(DescriptorType eventClass, DescriptorType eventID) const;
    /// The handler of everything no other handler takes; null restores "not handled".
    void setStandardHandler(Handler handler);

    /// Runs the event's handler, or the standard one; an exception from a handler answers
    /// EventNotHandled.
    int dispatchEvent(const EventDescriptor& event, EventDescriptor& reply);
    /// Hands the event to the standard handler, as a handler does with events it does not take.
    int passToStandardHandler(const EventDescriptor& event, EventDescriptor& reply);
    /// The event whose handler is running, the innermost while handlers dispatch further events;
    /// null outside any handler. Objects made while a scripting command is handled are filled in
    /// by the command.
    const EventDescriptor* currentEvent() const noexcept { return m_currentEvent; }

    /// An empty reply event.
    static Ref<EventDescriptor> makeReply();
    /// Sends through the transport in use.
    int sendEvent(const EventDescriptor& event, ScriptingEventTransport::SendMode mode, int timeoutTicks,
        Ref<EventDescriptor>* reply);

    ScriptingEventTransport& transport();
    /// The transport in use: the local-socket transport between the user's processes unless
    /// another was set. It sends from the start; it takes events from others once the
    /// application has it listen under its signature.
    /// Puts the transport in use (retained); null brings back the one of the process.
    void setTransport(ScriptingEventTransport* transport);

    /// The serial number of this process (high word first) as a 'psn ' descriptor's bytes.
    static QByteArray currentProcessSerialNumber();

protected:
    ScriptingEventManager();
    ~ScriptingEventManager() override;

private:
    std::map<std::pair<DescriptorType, DescriptorType>, Handler> m_handlers;
    Handler m_standardHandler;
    Ref<ScriptingEventTransport> m_transport;
    const EventDescriptor* m_currentEvent = nullptr;
};
