#include "KRAppProgressIndicator.h"

#include "Color.h"
#include "GraphicsContext.h"

#include <algorithm>

TV_DEFINE_CLASS(KRAppProgressIndicator, View)

KRAppProgressIndicator::KRAppProgressIndicator(const Rect& frame)
    : View(frame)
{
}

KRAppProgressIndicator::~KRAppProgressIndicator() = default;

Ref<KRAppProgressIndicator> KRAppProgressIndicator::create(const Rect& frame)
{
    return makeRef<KRAppProgressIndicator>(frame);
}

void KRAppProgressIndicator::setIndeterminate(bool indeterminate)
{
    m_indeterminate = indeterminate;
    setNeedsDisplay(true);
}

void KRAppProgressIndicator::setDoubleValue(double value)
{
    m_value = std::clamp(value, 0.0, 100.0);
    setNeedsDisplay(true);
}

void KRAppProgressIndicator::drawRect(const Rect&)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const Rect b = bounds();
    context->setFillColor(*Color::calibratedWhite(0.85f));
    context->fillRect(b);
    const float fraction = m_indeterminate ? 1.0f : float(m_value / 100.0);
    context->setFillColor(*Color::calibratedRGB(0.2f, 0.45f, 0.9f, m_indeterminate ? 0.4f : 1.0f));
    context->fillRect(Rect::makeXYWH(b.origin.x, b.origin.y, b.size.width * fraction, b.size.height));
}
