#include "ScriptingEventTransport.h"

#include "EventDescriptor.h"
#include "ScriptingEventManager.h"

#include <QCoreApplication>

#include <cstring>

TV_DEFINE_CLASS(ScriptingEventTransport, Object)

ScriptingEventTransport::ScriptingEventTransport() = default;
ScriptingEventTransport::~ScriptingEventTransport() = default;

Ref<ScriptingEventTransport> ScriptingEventTransport::create()
{
    return Ref<ScriptingEventTransport>::adopt(new ScriptingEventTransport);
}

bool ScriptingEventTransport::targetsCurrentProcess(const EventDescriptor* target)
{
    if (!target || target->descriptorType() != DescriptorTypeCode::ProcessSerialNumber || target->data().size() != 8)
        return false;
    std::uint32_t number[2];
    std::memcpy(number, target->data().constData(), sizeof number);
    return number[0] == 0 && (number[1] == 2 || qint64(number[1]) == QCoreApplication::applicationPid());
}

int ScriptingEventTransport::send(const EventDescriptor& event, SendMode mode, int, Ref<EventDescriptor>* reply)
{
    if (!targetsCurrentProcess(event.target()))
        return ScriptingEventManager::ProcessNotFound;
    const Ref<EventDescriptor> answer = ScriptingEventManager::makeReply();
    const int status = ScriptingEventManager::shared().dispatchEvent(event, *answer);
    if (mode == SendMode::WaitReply && reply)
        *reply = answer;
    return status;
}
