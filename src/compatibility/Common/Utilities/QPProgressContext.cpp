#include "QPProgressContext.h"

#include "QPProgressStage.h"

#include "Date.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"
#include "Thread.h"

const QString QPProgressNotification = QStringLiteral("QPProgressNotification");
const QString QPProgressPercentage = QStringLiteral("QPProgressPercentage");
const QString QPProgressMessage = QStringLiteral("QPProgressMessage");

TV_DEFINE_CLASS(QPProgressContext, Object)

namespace {

const QString& qpProgressThreadKey()
{
    static const QString key = QStringLiteral("QPProgressContext Instance");
    return key;
}

std::function<double()>& qpProgressTestClock()
{
    static std::function<double()> clock;
    return clock;
}

double qpProgressNow()
{
    if (const std::function<double()>& clock = qpProgressTestClock())
        return clock();
    return Date::now()->timeIntervalSinceReferenceDate();
}

// The shortest time between two posted percentages: five a second at most.
constexpr double QPProgressReportInterval = 0.2;

} // namespace

QPProgressContext::QPProgressContext() : m_currentStage(QPProgressStage::createRootStage(this)) {}

QPProgressContext::~QPProgressContext() = default;

void QPProgressContext::setClockForTesting(std::function<double()> clock)
{
    qpProgressTestClock() = std::move(clock);
}

QPProgressContext* QPProgressContext::contextForCurrentThread()
{
    const Ref<Object> context = Thread::current()->threadDictionary().objectForKey(qpProgressThreadKey());
    return objectCast<QPProgressContext>(context.get());
}

QPProgressStage* QPProgressContext::stageForCurrentThread()
{
    QPProgressContext* context = contextForCurrentThread();
    return context ? context->currentStage() : nullptr;
}

void QPProgressContext::createContextForCurrentThread()
{
    Thread::current()->threadDictionary().setObject(Ref<QPProgressContext>::adopt(new QPProgressContext),
                                                    qpProgressThreadKey());
}

void QPProgressContext::removeContextForCurrentThread()
{
    Thread::current()->threadDictionary().removeObjectForKey(qpProgressThreadKey());
}

void QPProgressContext::addProgressObserver(Object* observer, Selector selector)
{
    if (QPProgressContext* context = contextForCurrentThread())
        NotificationCenter::defaultCenter().addObserver(observer, selector, QPProgressNotification, context);
}

void QPProgressContext::removeProgressObserver(Object* observer)
{
    if (QPProgressContext* context = contextForCurrentThread())
        NotificationCenter::defaultCenter().removeObserver(observer, QPProgressNotification, context);
}

void QPProgressContext::createStageWithSteps(double steps, double stepsInParent)
{
    createStageWithSteps(steps, stepsInParent, QString());
}

void QPProgressContext::createStageWithSteps(double steps, double stepsInParent, const QString& name)
{
    QPProgressContext* context = contextForCurrentThread();
    if (!context)
        return;
    // The new stage keeps the old one as its parent; the context keeps only the innermost.
    context->m_currentStage = QPProgressStage::create(steps, stepsInParent, name,
                                                      Ref<QPProgressStage>::retain(context->currentStage()), context);
}

void QPProgressContext::endStage()
{
    QPProgressContext* context = contextForCurrentThread();
    if (!context || !context->m_currentStage)
        return;
    const Ref<QPProgressStage> ended = context->m_currentStage;
    ended->end();
    context->m_currentStage = Ref<QPProgressStage>::retain(ended->parentStage());
}

void QPProgressContext::advanceProgress(double delta)
{
    if (QPProgressStage* stage = stageForCurrentThread())
        stage->advanceProgress(delta);
}

void QPProgressContext::setProgress(double position)
{
    if (QPProgressStage* stage = stageForCurrentThread())
        stage->setProgress(position);
}

void QPProgressContext::setMessage(const QString& message)
{
    NotificationCenter::defaultCenter().postNotificationName(QPProgressNotification, contextForCurrentThread(),
                                                             Dictionary::make({{QPProgressMessage, String::make(message)}}));
}

double QPProgressContext::currentPosition()
{
    QPProgressStage* stage = stageForCurrentThread();
    return stage ? stage->currentPosition() : 0.0;
}

void QPProgressContext::reportProgress(double position)
{
    const double time = qpProgressNow();
    if (m_lastReportTime && position < 100.0 && time - *m_lastReportTime < QPProgressReportInterval)
        return;
    // Kept alive for the post: an observer may remove the context.
    const Ref<QPProgressContext> self = Ref<QPProgressContext>::retain(this);
    NotificationCenter::defaultCenter().postNotificationName(
        QPProgressNotification, this, Dictionary::make({{QPProgressPercentage, Number::fromFloat(float(position))}}));
    m_lastReportTime = time;
}
