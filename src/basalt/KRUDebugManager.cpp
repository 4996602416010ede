#include "KRUDebugManager.h"

#include "DocumentController.h"
#include "Event.h"
#include "Log.h"

#include <ctime>

TV_DEFINE_CLASS(KRUDebugManager, Object)

namespace {

const Selector& debugManagerCheckDebug()
{
    static const Selector selector("checkDebug");
    return selector;
}

void debugManagerCheckDocument(Object* document)
{
    if (document && document->respondsToSelector(debugManagerCheckDebug()))
        document->perform(debugManagerCheckDebug());
}

std::int64_t debugManagerProcessorTicks()
{
    // Microsecond ticks whatever CLOCKS_PER_SEC is.
    return std::int64_t(double(std::clock()) * 1000000.0 / double(CLOCKS_PER_SEC));
}

} // namespace

KRUDebugManager::KRUDebugManager(ProcessorClock clock) : m_clock(std::move(clock)) {}
KRUDebugManager::~KRUDebugManager() = default;

KRUDebugManager& KRUDebugManager::instance()
{
    static KRUDebugManager* const shared =
        Ref<KRUDebugManager>::adopt(new KRUDebugManager(debugManagerProcessorTicks)).leak();
    return *shared;
}

Ref<KRUDebugManager> KRUDebugManager::createForTesting(ProcessorClock clock)
{
    return Ref<KRUDebugManager>::adopt(new KRUDebugManager(std::move(clock)));
}

void KRUDebugManager::logTime(std::int64_t start) const
{
    const double seconds = double(m_clock() - start) / 1000000.0;
    logString(QString::asprintf("CheckDebug took %.2g second%s.", seconds, seconds == 1.0 ? "" : "s"));
}

void KRUDebugManager::checkDebugCurrentDocument()
{
    Object* document = DocumentController::shared().currentDocument();
    if (!document || !document->respondsToSelector(debugManagerCheckDebug()))
        return;
    const Ref<Object> keep = Ref<Object>::retain(document);
    const std::int64_t start = m_clock();
    document->perform(debugManagerCheckDebug());
    if (m_flags & KRUDebugFlag::LogTime)
        logTime(start);
}

void KRUDebugManager::checkDebugWithEvent(const Event* event)
{
    if (!event)
        return;
    switch (event->type()) {
    case EventType::LeftMouseDown:
    case EventType::LeftMouseUp:
    case EventType::RightMouseDown:
    case EventType::RightMouseUp:
    case EventType::KeyDown:
    case EventType::ApplicationDefined:
        break;
    default:
        return;
    }
    const std::int64_t start = m_clock();
    DocumentController& controller = DocumentController::shared();
    if (m_flags & KRUDebugFlag::CurrentDocumentOnly) {
        debugManagerCheckDocument(controller.currentDocument());
    } else {
        // A check may close a document; go over the list as it was.
        const std::vector<Ref<Object>> documents = controller.documents();
        for (const Ref<Object>& document : documents)
            debugManagerCheckDocument(document.get());
    }
    if (m_flags & KRUDebugFlag::LogTime)
        logTime(start);
}
