#include "KRUScaleWindowEffectGeometry.h"

#include "Screen.h"

#include <algorithm>
#include <cmath>

Rect KRUAdaptRectForSize(const Rect& rect, Size size, bool fit)
{
    const float widthRatio = rect.size.width / size.width;
    const float heightRatio = rect.size.height / size.height;
    const float factor = fit ? std::min(widthRatio, heightRatio) : std::max(widthRatio, heightRatio);
    const float width = size.width * factor;
    const float height = size.height * factor;
    return Rect::makeXYWH(rect.origin.x + (rect.size.width - width) * 0.5f,
        rect.origin.y + (rect.size.height - height) * 0.5f, width, height);
}

Rect KRUScaleRect(const Rect& rect, float sx, float sy)
{
    return Rect::makeXYWH(rect.origin.x * sx, rect.origin.y * sy, rect.size.width * sx, rect.size.height * sy);
}

double AdditionalDurationForFrames(const Rect& from, const Rect& to)
{
    const Point fromCorners[4] = {Point::make(from.minX(), from.minY()), Point::make(from.maxX(), from.minY()),
        Point::make(from.minX(), from.maxY()), Point::make(from.maxX(), from.maxY())};
    const Point toCorners[4] = {Point::make(to.minX(), to.minY()), Point::make(to.maxX(), to.minY()),
        Point::make(to.minX(), to.maxY()), Point::make(to.maxX(), to.maxY())};
    double longest = 0;
    for (int i = 0; i < 4; ++i) {
        const double dx = double(toCorners[i].x) - double(fromCorners[i].x);
        const double dy = double(toCorners[i].y) - double(fromCorners[i].y);
        longest = std::max(longest, std::sqrt(dx * dx + dy * dy));
    }
    return std::min(longest * 0.0001, 1.0);
}

Rect KRUFlipFrameToOtherScreenOrigin(const Rect& frame)
{
    const Rect first = Screen::screens().front()->frame();
    return Rect::makeXYWH(frame.origin.x, (first.origin.y + first.size.height) - (frame.origin.y + frame.size.height),
        frame.size.width, frame.size.height);
}
