#include "KRDKnobDrawing.h"

#include "KRDDrawableRep.h"

#include "GraphicsContext.h"

#include <QPainter>

namespace {

enum class KnobShape { Square, Round };

QImage makeKnobImage(KnobShape shape, QColor fill, QColor border)
{
    const int side = int(KRDDrawableRep::kKnobDimension);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, shape == KnobShape::Round);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    const QRectF inside(0.5, 0.5, side - 1, side - 1);
    if (shape == KnobShape::Round)
        painter.drawEllipse(inside);
    else
        painter.drawRect(inside);
    return image;
}

} // namespace

const QImage& KRDKnobImage()
{
    static const QImage image = makeKnobImage(KnobShape::Square, Qt::white, QColor(40, 40, 40));
    return image;
}

const QImage& KRDControlKnobImage()
{
    static const QImage image = makeKnobImage(KnobShape::Round, QColor(255, 214, 64), QColor(40, 40, 40));
    return image;
}

const QImage& KRDSubSelectionKnobImage()
{
    static const QImage image = makeKnobImage(KnobShape::Square, QColor(40, 110, 230), Qt::white);
    return image;
}

void drawKnobImage(Point point, const QImage& image, float radius)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || image.isNull())
        return;
    context->drawImage(Rect::makeXYWH(point.x - radius, point.y - radius, 2 * radius, 2 * radius), image);
}
