#include "StringDrawing.h"

#include "BezierPath.h"
#include "Color.h"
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

Ref<BezierPath> stringDrawingPathFromQt(const QPainterPath& qpath)
{
    Ref<BezierPath> path = BezierPath::make();
    for (int i = 0; i < qpath.elementCount(); ++i) {
        const QPainterPath::Element element = qpath.elementAt(i);
        const Point point{float(element.x), float(element.y)};
        switch (element.type) {
        case QPainterPath::MoveToElement:
            path->moveToPoint(point);
            break;
        case QPainterPath::LineToElement:
            path->lineToPoint(point);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = qpath.elementAt(i + 1);
            const QPainterPath::Element end = qpath.elementAt(i + 2);
            path->curveToPoint(Point{float(end.x), float(end.y)}, point, Point{float(c2.x), float(c2.y)});
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    path->setWindingRule(qpath.fillRule() == Qt::WindingFill ? BezierPath::WindingRule::NonZero
                                                             : BezierPath::WindingRule::EvenOdd);
    return path;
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
    Ref<BezierPath> path = stringDrawingPathFromQt(place.map(glyphs));
    context->saveGState();
    context->setFillColor(*Color::black());
    context->fillPath(*path);
    context->restoreGState();
}
