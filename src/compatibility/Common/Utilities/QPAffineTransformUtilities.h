#pragma once

// Transforms made from angles, flips and rectangles, sizes measured under rotation, and the
// record that splits a transform into scales, a rotation and a flip. Angles are in degrees.

#include "AffineTransformObject.h"
#include "Geometry.h"

#include <cstdint>

/// A transform split into its parts.
struct QPTransformRecord {
    /// The lengths of the first row (m11, m12) and of the second (m21, m22).
    double scaleX = 1;
    double scaleY = 1;
    /// Degrees, in (−180, 180].
    double rotation = 0;
    /// Whether the transform mirrors.
    bool flipped = false;
    std::uint8_t reserved = 0;
};

Ref<AffineTransformObject> QPRotationTransform(float degrees);
Ref<AffineTransformObject> QPCreateRotationTransform(float degrees);
/// The matrix (h ? −1 : 1, 0, 0, v ? −1 : 1) without translation.
Ref<AffineTransformObject> QPFlipTransform(bool flipHorizontally, bool flipVertically);
/// The transform that applies `first`, then `second`.
Ref<AffineTransformObject> QPConcatenateTransforms(const AffineTransformObject& first,
                                                   const AffineTransformObject& second);
/// to / from; 1 when both are 0, but an infinite ratio when only `from` is.
float QPScaleRatio(float from, float to);
/// The rectangle whose origin is the transformed origin (a point) and whose size is the
/// transformed size (a vector: no translation, and it may come out negative).
Rect QPTransformRect(const Rect& rect, const AffineTransformObject& transform);
/// The size of the box around the rectangle (0, 0, width, height) rotated by minus the angle.
Size QPRotatedBoundingSize(Size size, float degrees);
/// (to width / from width, to height / from height), each 1 when both of its sides are 0.
Size QPScaleFactorsBetweenRects(const Rect& from, const Rect& to);
/// Appends the mapping of `from` onto `to`: centre to centre, scaled by the factors between them.
void QPAppendRectMappingTransform(AffineTransformObject& transform, const Rect& from, const Rect& to);
Ref<AffineTransformObject> QPCreateRectMappingTransform(const Rect& from, const Rect& to);

/// The transform's scales, rotation and flip. Transforms within a thousandth of an axis are
/// snapped to it, so a quarter turn reads as exactly 90 degrees.
QPTransformRecord ttTransformStruct(const AffineTransform& transform);
