#pragma once

// Conversions between the platform's float geometry and Qt's, for the drawing boundary only.
// Qt's own comparisons are fuzzy and its rectangle functions treat edges differently; compute
// with the platform functions and convert at the end.

#include "Geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

inline QPointF toQPointF(const Point& p) noexcept
{
    return {double(p.x), double(p.y)};
}
inline QSizeF toQSizeF(const Size& s) noexcept
{
    return {double(s.width), double(s.height)};
}
/// Keeps negative sizes as they are (QRectF does not normalise on construction).
inline QRectF toQRectF(const Rect& r) noexcept
{
    return {toQPointF(r.origin), toQSizeF(r.size)};
}
/// Narrows to float.
inline Point toPoint(const QPointF& p) noexcept
{
    return {float(p.x()), float(p.y())};
}
inline Size toSize(const QSizeF& s) noexcept
{
    return {float(s.width()), float(s.height())};
}
inline Rect toRect(const QRectF& r) noexcept
{
    return {toPoint(r.topLeft()), toSize(r.size())};
}
