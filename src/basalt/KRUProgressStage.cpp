#include "KRUProgressStage.h"

#include "KRULog.h"
#include "KRUProgressContext.h"

TV_DEFINE_CLASS(KRUProgressStage, Object)

namespace {
// Positions this close count as equal: sums of many small steps are not exact.
constexpr double Epsilon = 1e-13;
} // namespace

KRUProgressStage::KRUProgressStage(double totalSteps, double stepsInParent, Ref<KRUProgressStage> parent,
    KRUProgressContext* context)
    : m_totalSteps(totalSteps),
      m_stepsInParent(stepsInParent),
      m_startInParent(parent ? parent->currentPosition() : 0.0),
      m_parentStage(std::move(parent)),
      m_context(context)
{
}

KRUProgressStage::~KRUProgressStage() = default;

Ref<KRUProgressStage> KRUProgressStage::makeRoot(KRUProgressContext* context)
{
    return Ref<KRUProgressStage>::adopt(new KRUProgressStage(100.0, 1.0, nullptr, context));
}

Ref<KRUProgressStage> KRUProgressStage::make(double steps, double takingSteps, KRUProgressContext* context)
{
    Ref<KRUProgressStage> parent = context ? Ref<KRUProgressStage>::retain(context->currentStage()) : nullptr;
    return Ref<KRUProgressStage>::adopt(new KRUProgressStage(steps, takingSteps, std::move(parent), context));
}

void KRUProgressStage::advanceProgress(double steps)
{
    setProgress(m_currentPosition + steps);
}

void KRUProgressStage::end()
{
    setProgress(m_totalSteps);
}

void KRUProgressStage::setProgress(double position)
{
    // Written as negations so that a difference that is not a number takes the branch too.
    if (!(position - m_totalSteps <= Epsilon)) {
        KRULogIf("ProgressDebug", 1, "(%s:%d): Progress %g advanced past end of stage %g.", __FILE__, __LINE__,
            position, m_totalSteps);
        KRULog(10, "(%s:%d): Progress %g advanced past end of stage %g.", __FILE__, __LINE__, position, m_totalSteps);
        position = m_totalSteps;
    }
    if (!(m_currentPosition - position <= Epsilon)) {
        KRULogIf("ProgressDebug", 1, "(%s:%d): Progress %g should always go forwards (last %g, difference %g).",
            __FILE__, __LINE__, position, m_currentPosition, position - m_currentPosition);
        KRULog(10, "(%s:%d): Progress %g should always go forwards (last %g, difference %g).", __FILE__, __LINE__,
            position, m_currentPosition, position - m_currentPosition);
    }
    if (position == m_currentPosition)
        return;
    m_currentPosition = position;
    if (m_parentStage) {
        m_parentStage->setProgress(m_startInParent + (position / m_totalSteps) * m_stepsInParent);
        return;
    }
    if (m_context)
        m_context->reportProgress(position);
}
