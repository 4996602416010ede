#include "QPBezierPathAdditions.h"

#include "MutableArray.h"

#include <cmath>

void appendBezierPathWithArcWithCenter(BezierPath& path, Point center, float radiusX, float radiusY,
                                       float startAngle, float endAngle, bool clockwise,
                                       std::int32_t firstElementType)
{
    const Ref<BezierPath> arc = BezierPath::make();
    arc->appendBezierPathWithArcWithCenter({0, 0}, 1, startAngle, endAngle, clockwise);
    arc->transformUsingAffineTransform(
        concat(AffineTransform::scale(radiusX, radiusY), AffineTransform::translation(center.x, center.y)));
    for (const BezierPath::Element& element : arc->elements()) {
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            if (firstElementType == QPBezierPathMoveToElement)
                path.moveToPoint(element.points[0]);
            else if (firstElementType == QPBezierPathLineToElement)
                path.lineToPoint(element.points[0]);
            break;
        case BezierPath::ElementType::CurveTo:
            path.curveToPoint(element.points[2], element.points[0], element.points[1]);
            break;
        default:
            break;
        }
    }
}

void appendBezierPathWithArcWithCenterSemiaxis(BezierPath& path, Point center, float semiaxisX, float semiaxisY,
                                               float startAngle, float sweepAngle, std::uint32_t firstElementType)
{
    const float start = ellipseParamWithAngle(startAngle, semiaxisX, semiaxisY);
    const float end = ellipseParamWithAngle(startAngle + sweepAngle, semiaxisX, semiaxisY);
    // A type beyond the signed range is no element type either.
    const std::int32_t type = firstElementType > 3 ? QPBezierPathNoFirstElement : std::int32_t(firstElementType);
    appendBezierPathWithArcWithCenter(path, center, semiaxisX, semiaxisY, start, end, sweepAngle < 0, type);
}

float ellipseParamWithAngle(float angle, float semiaxisX, float semiaxisY)
{
    if (semiaxisX == 0 || semiaxisY == 0)
        return 0;
    // Whole turns are counted by division rather than by stepping, so that a huge angle cannot
    // keep the loop going for ever.
    double turns = std::floor(double(angle) / 360.0);
    double reduced = double(angle) - turns * 360.0;
    if (reduced >= 360.0) {
        reduced -= 360.0;
        turns += 1;
    } else if (reduced < 0) {
        reduced += 360.0;
        turns -= 1;
    }
    const double q = reduced / 90.0;
    if (q - std::floor(q) < 0.01)
        return float(turns * 360.0 + std::floor(q) * 90.0);
    if (std::ceil(q) - q < 0.01)
        return float(turns * 360.0 + std::ceil(q) * 90.0);
    const double radians = reduced * 3.141592653589793 / 180.0;
    double t = std::atan2(std::sin(radians) / semiaxisY, std::cos(radians) / semiaxisX) * 180.0 / 3.141592653589793;
    if (t < 0)
        t += 360.0;
    if (t >= 360.0)
        t -= 360.0;
    return float(turns * 360.0 + t);
}

bool isSquare(const BezierPath& path)
{
    const std::vector<BezierPath::Element>& elements = path.elements();
    if (elements.size() < 5 || elements[0].type != BezierPath::ElementType::MoveTo)
        return false;
    const auto extent = [&](std::size_t from, std::size_t to, float Point::*axis) {
        return std::abs(std::trunc(elements[to].points[0].*axis - elements[from].points[0].*axis));
    };
    return extent(0, 1, &Point::x) == extent(2, 3, &Point::x) && extent(0, 1, &Point::y) == extent(2, 3, &Point::y);
}

std::int32_t numberOfClosedSubpaths(const BezierPath& path)
{
    std::int32_t count = 0;
    for (const BezierPath::Element& element : path.elements())
        count += element.type == BezierPath::ElementType::ClosePath ? 1 : 0;
    return count;
}

bool containsClosedSubpaths(const BezierPath& path)
{
    return numberOfClosedSubpaths(path) > 0;
}

Ref<Array> closedSubpaths(const BezierPath& path)
{
    Ref<MutableArray> result = MutableArray::make();
    Ref<BezierPath> subpath = BezierPath::make();
    Point current, subpathStart;
    for (const BezierPath::Element& element : path.elements()) {
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            subpath = BezierPath::make();
            subpath->moveToPoint(element.points[0]);
            current = subpathStart = element.points[0];
            break;
        case BezierPath::ElementType::LineTo:
        case BezierPath::ElementType::CurveTo:
            if (subpath->isEmpty()) {
                subpath->moveToPoint(current);
                subpathStart = current;
            }
            if (element.type == BezierPath::ElementType::LineTo) {
                subpath->lineToPoint(element.points[0]);
                current = element.points[0];
            } else {
                subpath->curveToPoint(element.points[2], element.points[0], element.points[1]);
                current = element.points[2];
            }
            break;
        case BezierPath::ElementType::ClosePath:
            if (!subpath->isEmpty()) {
                subpath->closePath();
                result->addObject(subpath);
                current = subpathStart;
            }
            subpath = BezierPath::make();
            break;
        }
    }
    return result;
}

bool isSingleLineSegment(const BezierPath& path)
{
    int lines = 0;
    for (const BezierPath::Element& element : path.elements()) {
        if (element.type == BezierPath::ElementType::CurveTo)
            return false;
        if (element.type == BezierPath::ElementType::LineTo && ++lines > 1)
            return false;
    }
    return lines == 1;
}
