#include "KRUSetDataEventListener.h"

#include "KRUAssert.h"

#include "EventDescriptor.h"
#include "ScriptingEventManager.h"

#include <algorithm>

TV_DEFINE_CLASS(KRUSetDataEventListener, Object)

namespace {

constexpr DescriptorType setDataEventClass = fourCharCode("core");
constexpr DescriptorType setDataEventID = fourCharCode("setd");

} // namespace

KRUSetDataEventListener::KRUSetDataEventListener() = default;
KRUSetDataEventListener::~KRUSetDataEventListener() = default;

KRUSetDataEventListener& KRUSetDataEventListener::sharedInstance()
{
    static KRUSetDataEventListener* const listener = [] {
        KRUSetDataEventListener* made = Ref<KRUSetDataEventListener>::adopt(new KRUSetDataEventListener).leak();
        ScriptingEventManager::shared().setEventHandler(setDataEventClass, setDataEventID,
            [made](const EventDescriptor& event, EventDescriptor& reply) { return made->handleSetDataEvent(event, reply); });
        return made;
    }();
    return *listener;
}

void KRUSetDataEventListener::addListener(Object* listener)
{
    if (!listener)
        return;
    if (!dynamic_cast<KRUSetDataEventHandling*>(listener)) {
        KRU_FAIL("KRUSetData Listener must respond to callback selector");
        return;
    }
    if (!hasListener(listener))
        m_listeners.push_back(Ref<Object>::retain(listener));
}

void KRUSetDataEventListener::removeListener(Object* listener)
{
    std::erase_if(m_listeners, [listener](const Ref<Object>& held) { return held.get() == listener; });
}

bool KRUSetDataEventListener::hasListener(const Object* listener) const
{
    return std::any_of(m_listeners.begin(), m_listeners.end(),
        [listener](const Ref<Object>& held) { return held.get() == listener; });
}

int KRUSetDataEventListener::handleSetDataEvent(const EventDescriptor& event, EventDescriptor& reply)
{
    // A copy: a listener that takes the event usually leaves the set while it handles it.
    const std::vector<Ref<Object>> listeners = m_listeners;
    for (const Ref<Object>& listener : listeners) {
        if (dynamic_cast<KRUSetDataEventHandling*>(listener.get())->handleSetDataEvent(event))
            return ScriptingEventManager::NoError;
    }
    return ScriptingEventManager::shared().passToStandardHandler(event, reply);
}
