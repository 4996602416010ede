#include "StringDrawing.h"

#include "BezierPath.h"
#include "Color.h"
#include "DrawingQt.h"
#include "GraphicsContext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>

namespace {

QFont stringDrawingDefaultFont()
{
    QFont font;
    // Units, not points: the size is the same on every screen and in every context.
    font.setPixelSize(12);
    return font;
}

} // namespace

Size sizeOfStringWithDefaultAttributes(const QString& string)
{
    const QFontMetricsF metrics(stringDrawingDefaultFont());
    return Size{float(metrics.horizontalAdvance(string)), float(metrics.height())};
}

void drawStringAtPointWithDefaultAttributes(const QString& string, Point point)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || string.isEmpty())
        return;
    const QFont font = stringDrawingDefaultFont();
    const QFontMetricsF metrics(font);
    QPainterPath glyphs;
    // Qt lays glyphs out with y growing downwards from the baseline.
    glyphs.addText(QPointF(0, metrics.ascent()), font, string);
    QTransform place;
    if (GraphicsContext::currentIsFlipped())
        place = QTransform::fromTranslate(point.x, point.y);
    else
        place = QTransform(1, 0, 0, -1, point.x, point.y + metrics.height());
    Ref<BezierPath> path = fromQPainterPath(place.map(glyphs));
    context->saveGState();
    context->setFillColor(*Color::black());
    context->fillPath(*path);
    context->restoreGState();
}
