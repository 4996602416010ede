#include "StringDrawing.h"

#include "BezierPath.h"
#include "Color.h"
#include "DrawingQt.h"
#include "GraphicsContext.h"
#include "StandardLook.h"

#include <QPainter>
#include <QRect>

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

Size sizeOfStringInFont(const QString& string, const Font& font, float wrapWidth)
{
    const QFontMetricsF metrics(standardLookFont(&font, 0));
    if (wrapWidth <= 0)
        return Size{float(metrics.horizontalAdvance(string)), float(metrics.height())};
    const QRectF box = metrics.boundingRect(QRectF(0, 0, wrapWidth, 1e6), Qt::TextWordWrap, string);
    return Size{float(box.width()), float(box.height())};
}

void drawStringInRect(const QString& string, const Rect& rect, const Font& font, const Color& color,
                      const StringDrawingOptions& options)
{
    if (string.isEmpty() || rect.isEmpty() || !GraphicsContext::current())
        return;
    const QFont qfont = standardLookFont(&font, 0);
    const QColor qcolor = toQColor(color);
    drawStandardLook(rect, [&](QPainter& painter, const QRect& area) {
        painter.setFont(qfont);
        painter.setPen(qcolor);
        if (options.wraps) {
            painter.drawText(area, options.horizontalAlignment | Qt::AlignTop | Qt::TextWordWrap, string);
            return;
        }
        const QString shown = QFontMetricsF(qfont).elidedText(string, Qt::ElideRight, area.width());
        painter.drawText(area, options.horizontalAlignment | Qt::AlignTop | Qt::TextSingleLine, shown);
    });
}
