#include "KRRLabel.h"

#include "Color.h"
#include "GraphicsContext.h"
#include "StringDrawing.h"

TV_DEFINE_CLASS(KRRLabel, KRRRenderable)

Ref<KRRLabel> KRRLabel::make()
{
    return Ref<KRRLabel>::adopt(new KRRLabel);
}

KRRLabel::KRRLabel()
{
    setString(QStringLiteral(""));
    setPadding(2.0f);
}

void KRRLabel::setString(const QString& string)
{
    // Before the first string there is none, and nothing equals none.
    if (!m_label.isNull() && string == m_label)
        return;
    m_label = string;
    p_updateNaturalSize();
}

void KRRLabel::setPadding(float padding)
{
    m_padding = padding;
    p_updateNaturalSize();
}

void KRRLabel::p_updateNaturalSize()
{
    const Size text = sizeOfStringWithDefaultAttributes(m_label);
    autoErase();
    setNaturalSize(Size{text.width + 2 * m_padding, text.height + 2 * m_padding});
    autoInvalidate();
}

void KRRLabel::renderIntoContext(GraphicsContext& context)
{
    const Rect box = naturalBounds();
    context.saveGState();
    context.concatCTM(transform()->transformStruct());
    // Filled white without changing the current colour, then framed in it by a line one unit
    // wide lying inside the box.
    const Ref<GraphicsColor> current = context.fillColor();
    context.setFillColor(*Color::white());
    context.fillRect(box);
    context.setFillColor(*current);
    const float w = box.width();
    const float h = box.height();
    for (const Rect& edge : {Rect::makeXYWH(0, 0, w, 1), Rect::makeXYWH(0, h - 1, w, 1), Rect::makeXYWH(0, 0, 1, h),
                             Rect::makeXYWH(w - 1, 0, 1, h)})
        context.fillRect(edge);
    context.setColor(*Color::black());
    drawStringAtPointWithDefaultAttributes(m_label, Point{m_padding, m_padding});
    context.restoreGState();
}
