#include "Shadow.h"

#include "DrawingQt.h"
#include "GraphicsContext.h"

TV_DEFINE_CLASS(Shadow, Object)

Ref<Shadow> Shadow::make()
{
    return Ref<Shadow>::adopt(new Shadow);
}

Shadow::Shadow() : m_color(Color::calibratedWhite(0, 1.0f / 3.0f))
{
}

void Shadow::set() const
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    if (!m_color) {
        context->clearShadow();
        return;
    }
    const QColor q = toQColor(*m_color);
    Ref<GraphicsColor> color
        = GraphicsColor::makeRGB(float(q.redF()), float(q.greenF()), float(q.blueF()), float(q.alphaF()));
    context->setShadow(m_offset, m_blurRadius, color.get());
}
