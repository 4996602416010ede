#include "QPProgressStage.h"

#include "QPProgressContext.h"

TV_DEFINE_CLASS(QPProgressStage, Object)

QPProgressStage::QPProgressStage(double totalSteps, double stepsInParent, const QString& name,
                                 Ref<QPProgressStage> parent, QPProgressContext* context)
    : m_totalSteps(totalSteps),
      m_stepsInParent(stepsInParent),
      m_startInParent(parent ? parent->currentPosition() : 0.0),
      m_name(name),
      m_parentStage(std::move(parent)),
      m_context(context)
{
}

Ref<QPProgressStage> QPProgressStage::createRootStage(QPProgressContext* context)
{
    return Ref<QPProgressStage>::adopt(new QPProgressStage(100.0, 0.0, QString(), nullptr, context));
}

Ref<QPProgressStage> QPProgressStage::create(double steps, double stepsInParent, const QString& name,
                                             Ref<QPProgressStage> parent, QPProgressContext* context)
{
    return Ref<QPProgressStage>::adopt(new QPProgressStage(steps, stepsInParent, name, std::move(parent), context));
}

void QPProgressStage::advanceProgress(double delta)
{
    setProgress(m_currentPosition + delta);
}

void QPProgressStage::end()
{
    if (m_totalSteps == 0.0) {
        // Its position says nothing about its share, so the share goes up whole, once.
        if (m_parentStage)
            m_parentStage->setProgress(m_startInParent + m_stepsInParent);
        return;
    }
    setProgress(m_totalSteps);
}

void QPProgressStage::setProgress(double position)
{
    if (position == m_currentPosition)
        return;
    m_currentPosition = position;
    if (m_parentStage) {
        if (m_totalSteps != 0.0)
            m_parentStage->setProgress(position / m_totalSteps * m_stepsInParent + m_startInParent);
        return;
    }
    if (m_context)
        m_context->reportProgress(position);
}
