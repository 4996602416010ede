#include "DrawingQt.h"

#include <algorithm>

QTransform toQTransform(const AffineTransform& t) noexcept
{
    return QTransform(t.m11, t.m12, t.m21, t.m22, t.tX, t.tY);
}

AffineTransform toAffineTransform(const QTransform& t) noexcept
{
    return {float(t.m11()), float(t.m12()), float(t.m21()), float(t.m22()), float(t.dx()), float(t.dy())};
}

QPainterPath toQPainterPath(const BezierPath& path)
{
    QPainterPath result;
    result.setFillRule(path.windingRule() == BezierPath::WindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const BezierPath::Element& element : path.elements()) {
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            result.moveTo(element.points[0].x, element.points[0].y);
            break;
        case BezierPath::ElementType::LineTo:
            result.lineTo(element.points[0].x, element.points[0].y);
            break;
        case BezierPath::ElementType::CurveTo:
            result.cubicTo(element.points[0].x, element.points[0].y, element.points[1].x, element.points[1].y,
                           element.points[2].x, element.points[2].y);
            break;
        case BezierPath::ElementType::ClosePath:
            result.closeSubpath();
            break;
        }
    }
    return result;
}

Ref<BezierPath> fromQPainterPath(const QPainterPath& qpath)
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

QColor toQColor(const Color& color)
{
    Ref<Color> rgb = color.isRGB() ? Ref<Color>::retain(const_cast<Color*>(&color))
                                   : color.usingColorSpace(Color::Space::CalibratedRGB);
    if (!rgb)
        return QColor::fromRgbF(0, 0, 0, 1);
    auto unit = [](float v) { return float(std::clamp(v, 0.0f, 1.0f)); };
    return QColor::fromRgbF(unit(rgb->redComponent()), unit(rgb->greenComponent()), unit(rgb->blueComponent()),
                            unit(rgb->alphaComponent()));
}
