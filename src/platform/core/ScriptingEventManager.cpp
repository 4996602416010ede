#include "ScriptingEventManager.h"

#include <utility>

#include "Exception.h"
#include "LocalScriptingEventTransport.h"
#include "Log.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

#include <exception>

TV_DEFINE_CLASS(ScriptingEventManager, Object)

ScriptingEventManager::ScriptingEventManager() = default;
ScriptingEventManager::~ScriptingEventManager() = default;

ScriptingEventManager& ScriptingEventManager::shared()
{
    static ScriptingEventManager* const manager = Ref<ScriptingEventManager>::adopt(new ScriptingEventManager).leak();
    return *manager;
}

void ScriptingEventManager::setEventHandler(DescriptorType eventClass, DescriptorType eventID, Handler handler)
{
    if (handler)
        m_handlers[{ eventClass, eventID }] = std::move(handler);
    else
        removeEventHandler(eventClass, eventID);
}

void ScriptingEventManager::removeEventHandler(DescriptorType eventClass, DescriptorType eventID)
{
    m_handlers.erase({ eventClass, eventID });
}

bool ScriptingEventManager::hasEventHandler(DescriptorType eventClass, DescriptorType eventID) const
{
    return m_handlers.count({ eventClass, eventID }) != 0;
}

void ScriptingEventManager::setStandardHandler(Handler handler)
{
    m_standardHandler = std::move(handler);
}

int ScriptingEventManager::dispatchEvent(const EventDescriptor& event, EventDescriptor& reply)
{
    const auto found = m_handlers.find({ event.eventClass(), event.eventID() });
    if (found == m_handlers.end())
        return passToStandardHandler(event, reply);
    // A copy: the handler may replace or remove itself while it runs.
    const Handler handler = found->second;
    const QScopedValueRollback<const EventDescriptor*> current(m_currentEvent, &event);
    try {
        return handler(event, reply);
    } catch (const std::exception& exception) {
        logString(QStringLiteral("*** A scripting event handler raised: %1").arg(QString::fromUtf8(exception.what())));
        return EventNotHandled;
    }
}

int ScriptingEventManager::passToStandardHandler(const EventDescriptor& event, EventDescriptor& reply)
{
    if (!m_standardHandler)
        return EventNotHandled;
    const Handler handler = m_standardHandler;
    const QScopedValueRollback<const EventDescriptor*> current(m_currentEvent, &event);
    try {
        return handler(event, reply);
    } catch (const std::exception& exception) {
        logString(QStringLiteral("*** The standard scripting handler raised: %1").arg(QString::fromUtf8(exception.what())));
        return EventNotHandled;
    }
}

Ref<EventDescriptor> ScriptingEventManager::makeReply()
{
    return EventDescriptor::appleEvent(ReplyClass, ReplyID, nullptr, 0, 0);
}

int ScriptingEventManager::sendEvent(const EventDescriptor& event, ScriptingEventTransport::SendMode mode,
    int timeoutTicks, Ref<EventDescriptor>* reply)
{
    const Ref<ScriptingEventTransport> transport = Ref<ScriptingEventTransport>::retain(&this->transport());
    return transport->send(event, mode, timeoutTicks, reply);
}

ScriptingEventTransport& ScriptingEventManager::transport()
{
    if (!m_transport)
        m_transport = LocalScriptingEventTransport::create();
    return *m_transport;
}

void ScriptingEventManager::setTransport(ScriptingEventTransport* transport)
{
    m_transport = Ref<ScriptingEventTransport>::retain(transport);
}

QByteArray ScriptingEventManager::currentProcessSerialNumber()
{
    const std::uint32_t number[2] = { 0, std::uint32_t(QCoreApplication::applicationPid()) };
    return QByteArray(reinterpret_cast<const char*>(number), sizeof number);
}
