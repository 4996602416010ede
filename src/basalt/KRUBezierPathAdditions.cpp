#include "KRUBezierPathAdditions.h"

#include "KRUAssert.h"

namespace {

void bezierAdditionsCornerArcs(BezierPath& path, const Rect& inner, float radius)
{
    path.appendBezierPathWithArcWithCenter(Point::make(inner.maxX(), inner.minY()), radius, 270, 0, false);
    path.appendBezierPathWithArcWithCenter(Point::make(inner.maxX(), inner.maxY()), radius, 0, 90, false);
    path.appendBezierPathWithArcWithCenter(Point::make(inner.minX(), inner.maxY()), radius, 90, 180, false);
    path.appendBezierPathWithArcWithCenter(Point::make(inner.minX(), inner.minY()), radius, 180, 270, false);
}

} // namespace

Ref<BezierPath> bezierPathWithRoundedRect(const Rect& rect, float radius)
{
    Ref<BezierPath> path = BezierPath::make();
    appendBezierPathWithRoundedRect(*path, rect, radius);
    return path;
}

Ref<BezierPath> bezierPathWithWithCapsuleRect(const Rect& rect, bool horizontal)
{
    Ref<BezierPath> path = BezierPath::make();
    appendBezierPathWithCapsuleRect(*path, rect, horizontal);
    return path;
}

void appendBezierPathWithRoundedRect(BezierPath& path, const Rect& rect, float radius)
{
    appendBezierPathWithRoundedRect(path, rect, radius, false, 0, 0, 0);
}

void appendBezierPathWithTopRoundedRect(BezierPath& path, const Rect& rect, float radius)
{
    if (radius <= 0) {
        path.appendBezierPathWithRect(rect);
        return;
    }
    const Rect inner = insetRect(rect, radius, radius);
    path.moveToPoint(Point::make(rect.minX(), rect.minY()));
    path.lineToPoint(Point::make(rect.minX() + rect.size.width, rect.minY()));
    path.appendBezierPathWithArcWithCenter(Point::make(inner.maxX(), inner.maxY()), radius, 0, 90, false);
    path.appendBezierPathWithArcWithCenter(Point::make(inner.minX(), inner.maxY()), radius, 90, 180, false);
    path.closePath();
}

void appendBezierPathWithRoundedRect(BezierPath& path, const Rect& rect, float radius, bool withConnector,
    float position, float connectorRadius, float connectorHeight)
{
    if (radius <= 0) {
        path.appendBezierPathWithRect(rect);
        return;
    }
    if (withConnector)
        KRU_CASSERT(position >= 0 && position < 1, "Connector position must be in the range of [0-1)");
    const Rect inner = insetRect(rect, radius, radius);
    const float x = rect.origin.x;
    const float y = rect.origin.y;
    path.moveToPoint(Point::make(x + radius, y));
    if (withConnector) {
        const float tipX = x + position * rect.size.width;
        path.lineToPoint(Point::make(tipX - connectorRadius, y));
        path.lineToPoint(Point::make(tipX, y - connectorHeight));
        path.lineToPoint(Point::make(tipX + connectorRadius, y));
    }
    bezierAdditionsCornerArcs(path, inner, radius);
    path.closePath();
}

void appendBezierPathWithCapsuleRect(BezierPath& path, const Rect& rect, bool horizontal)
{
    const float width = rect.size.width;
    const float height = rect.size.height;
    if (horizontal) {
        if (width < height) {
            path.appendBezierPathWithRect(rect);
            return;
        }
        const float radius = height * 0.5f;
        const Rect inner = insetRect(rect, radius, 0);
        const float centreY = inner.origin.y + inner.size.height * 0.5f;
        path.moveToPoint(Point::make(inner.maxX(), inner.origin.y));
        path.appendBezierPathWithArcWithCenter(Point::make(inner.maxX(), centreY), radius, 270, 90, false);
        path.appendBezierPathWithArcWithCenter(Point::make(inner.minX(), centreY), radius, 90, 270, false);
        path.closePath();
        return;
    }
    if (width > height) {
        path.appendBezierPathWithRect(rect);
        return;
    }
    const float radius = width * 0.5f;
    const Rect inner = insetRect(rect, 0, radius);
    const float centreX = inner.origin.x + inner.size.width * 0.5f;
    path.moveToPoint(Point::make(inner.origin.x, inner.origin.y));
    path.appendBezierPathWithArcWithCenter(Point::make(centreX, inner.minY()), radius, 180, 0, false);
    path.appendBezierPathWithArcWithCenter(Point::make(centreX, inner.maxY()), radius, 0, 180, false);
    path.closePath();
}
