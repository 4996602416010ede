#include "KRUProgressContext.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUProgressStage.h"

#include "Date.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"
#include "Thread.h"

const QString KRUProgressNotification = QStringLiteral("KRUProgressNotification");
const QString KRUProgressPercentage = QStringLiteral("KRUProgressPercentage");
const QString KRUProgressMessage = QStringLiteral("KRUProgressMessage");

TV_DEFINE_CLASS(KRUProgressContext, Object)

namespace {

const QString& threadDictionaryKey()
{
    static const QString key = QStringLiteral("KRUProgressContext Instance");
    return key;
}

std::function<double()>& progressTestClock()
{
    static std::function<double()> clock;
    return clock;
}

double now()
{
    if (const std::function<double()>& clock = progressTestClock())
        return clock();
    return Date::now()->timeIntervalSinceReferenceDate();
}

} // namespace

KRUProgressContext::KRUProgressContext() : m_currentStage(KRUProgressStage::makeRoot(this)) {}

KRUProgressContext::~KRUProgressContext() = default;

void KRUProgressContext::setClockForTesting(std::function<double()> clock)
{
    progressTestClock() = std::move(clock);
}

KRUProgressContext* KRUProgressContext::contextForCurrentThread()
{
    const Ref<Object> context = Thread::current()->threadDictionary().objectForKey(threadDictionaryKey());
    return objectCast<KRUProgressContext>(context.get());
}

KRUProgressStage* KRUProgressContext::stageForCurrentThread()
{
    KRUProgressContext* context = contextForCurrentThread();
    return context ? context->currentStage() : nullptr;
}

void KRUProgressContext::createContextForCurrentThread()
{
    KRU_CASSERT(!contextForCurrentThread(), "There should be only one progress context per thread.");
    Thread::current()->threadDictionary().setObject(
        Ref<KRUProgressContext>::adopt(new KRUProgressContext), threadDictionaryKey());
}

void KRUProgressContext::removeContextForCurrentThread()
{
    Thread::current()->threadDictionary().removeObjectForKey(threadDictionaryKey());
}

bool KRUProgressContext::contextExistsForCurrentThread()
{
    return contextForCurrentThread() != nullptr;
}

void KRUProgressContext::createStageWithSteps(double steps)
{
    KRUProgressContext* context = contextForCurrentThread();
    if (!context)
        return;
    double takingSteps = 1.0;
    if (KRUProgressStage* stage = context->currentStage()) {
        takingSteps = stage->nextSubStageParentSize();
        stage->setNextSubStageParentSize(1.0);
    }
    createStageWithSteps(steps, takingSteps);
}

void KRUProgressContext::createStageWithSteps(double steps, double takingSteps)
{
    if (steps < 0.0)
        steps = 1.0;
    if (!(takingSteps > 0.0)) {
        KRULogIf("ProgressDebug", 1, "(%s:%d): createStageWithSteps: taking steps not a positive number: %g", __FILE__,
            __LINE__, takingSteps);
    }
    KRUProgressContext* context = contextForCurrentThread();
    if (!context)
        return;
    // The new stage keeps the old one as its parent; the context keeps only the innermost.
    context->m_currentStage = KRUProgressStage::make(steps, takingSteps, context);
}

void KRUProgressContext::nextSubStageWillTakeThisManyOfMySteps(double steps)
{
    if (KRUProgressStage* stage = stageForCurrentThread())
        stage->setNextSubStageParentSize(steps);
}

void KRUProgressContext::advanceProgress(double steps)
{
    if (KRUProgressStage* stage = stageForCurrentThread())
        stage->advanceProgress(steps);
}

void KRUProgressContext::setProgress(double position)
{
    if (KRUProgressStage* stage = stageForCurrentThread())
        stage->setProgress(position);
}

void KRUProgressContext::endStage()
{
    KRUProgressContext* context = contextForCurrentThread();
    if (!context || !context->m_currentStage)
        return;
    const Ref<KRUProgressStage> ended = context->m_currentStage;
    ended->end();
    context->m_currentStage = Ref<KRUProgressStage>::retain(ended->parentStage());
}

double KRUProgressContext::currentPosition()
{
    KRUProgressStage* stage = stageForCurrentThread();
    return stage ? stage->currentPosition() : 0.0;
}

void KRUProgressContext::setMessage(const QString& message)
{
    NotificationCenter::defaultCenter().postNotificationName(KRUProgressNotification, contextForCurrentThread(),
        Dictionary::make({{KRUProgressMessage, String::make(message)}}));
}

void KRUProgressContext::addProgressObserver(Object* observer, Selector selector)
{
    if (KRUProgressContext* context = contextForCurrentThread())
        NotificationCenter::defaultCenter().addObserver(observer, selector, KRUProgressNotification, context);
}

void KRUProgressContext::removeProgressObserver(Object* observer)
{
    if (KRUProgressContext* context = contextForCurrentThread())
        NotificationCenter::defaultCenter().removeObserver(observer, KRUProgressNotification, context);
}

void KRUProgressContext::reportProgress(double percentage)
{
    const double time = now();
    const bool report = !m_lastReportTime || time - *m_lastReportTime > 0.1 || percentage >= 100.0
        || percentage - m_lastProgressReport >= 5.0;
    if (!report) {
        KRULogIf("ProgressDebug", 1,
            "Not reporting progress %f because insufficient time and progress has elapsed since last report (%f).",
            percentage, m_lastProgressReport);
        return;
    }
    KRULogIf("ProgressDebug", 1, "Reporting progress %f", percentage);
    // Kept alive for the post: an observer may remove the context.
    const Ref<KRUProgressContext> self = Ref<KRUProgressContext>::retain(this);
    NotificationCenter::defaultCenter().postNotificationName(KRUProgressNotification, this,
        Dictionary::make({{KRUProgressPercentage, Number::fromFloat(float(percentage))}}));
    m_lastReportTime = now();
    m_lastProgressReport = percentage;
}
