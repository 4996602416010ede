#include "KRCFillView.h"

#include "GraphicsContext.h"

#include "Color.h"

TV_DEFINE_CLASS(KRCFillView, View)

Ref<KRCFillView> KRCFillView::create(const Rect& frame)
{
    return makeRef<KRCFillView>(frame);
}

KRCFillView::KRCFillView(const Rect& frame) : View(frame)
{
}

KRCFillView::~KRCFillView() = default;

void KRCFillView::setFillColor(Color* color)
{
    if (color == m_fillColor.get())
        return;
    m_fillColor = Ref<Color>::retain(color);
    setNeedsDisplay(true);
}

void KRCFillView::drawRect(const Rect& dirtyRect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!m_fillColor || !context)
        return;
    context->setFillColor(*m_fillColor);
    context->fillRect(dirtyRect);
}

bool KRCFillView::isOpaque() const
{
    return m_fillColor && m_fillColor->alphaComponent() >= 1.0f;
}
