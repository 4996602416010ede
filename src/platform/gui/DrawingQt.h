#pragma once

// Conversions from the platform's drawing values to Qt's, for the drawing layer only.

#include "AffineTransform.h"
#include "BezierPath.h"
#include "Color.h"

#include <QColor>
#include <QPainterPath>
#include <QTransform>

/// The same six numbers: x' = m11·x + m21·y + tX, y' = m12·x + m22·y + tY.
QTransform toQTransform(const AffineTransform& transform) noexcept;
/// Narrows to float.
AffineTransform toAffineTransform(const QTransform& transform) noexcept;
/// The elements in order with the path's winding rule as the fill rule.
QPainterPath toQPainterPath(const BezierPath& path);
/// A new platform path of Qt's elements in order (a cubic's two data elements become its second
/// control point and end point), with the fill rule as its winding rule.
Ref<BezierPath> fromQPainterPath(const QPainterPath& path);
/// A platform colour as Qt draws it: RGB and white spaces directly, CMYK and custom colours
/// through their RGB conversion; a colour without one (pattern, unresolved named colour) is
/// opaque black.
QColor toQColor(const Color& color);
