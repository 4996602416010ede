#pragma once

// The rendering library's additions to the platform transform: bounding boxes and corners of
// transformed rectangles, comparison, angle and axis alignment, shear, and conversion from the
// 2-D library's transform. They apply to every platform transform, copy-on-write or not. The
// corners are named for the canvas, whose y grows downwards: the upper corners have the smaller y.

#include "AffineTransformObject.h"
#include "Geometry.h"

class BezierPath;

/// Sets upperLeft = (minX, minY), lowerLeft = (minX, maxY), lowerRight = (maxX, maxY),
/// upperRight = (maxX, minY), each then mapped by the transform.
void transformRect(const AffineTransformObject& self, const Rect& rect, Point* upperLeft, Point* lowerLeft,
                   Point* lowerRight, Point* upperRight);
/// The smallest rectangle holding the four transformed corners; an empty rectangle gives the box
/// of its corners, which may have no width or height.
Rect boundsOfTransformedRect(const AffineTransformObject& self, const Rect& rect);
/// The exact transformed quadrilateral as a path.
Ref<BezierPath> transformedRectAsPath(const AffineTransformObject& self, const Rect& rect);
/// Whether any of the six fields differs exactly; false against null.
bool differsFrom(const AffineTransformObject& self, const AffineTransformObject* other);
/// Whether m11, m12, m21 and m22 are all exactly equal; true against null.
bool differOnlyByTranslation(const AffineTransformObject& self, const AffineTransformObject* other);
/// Degrees between −180 and 180 of the transform's rotation, the mirror taken out.
float angle(const AffineTransformObject& self);
/// Whether the angle is within 0.001 degrees of a multiple of 90.
bool isAxisAligned(const AffineTransformObject& self);
/// Prepends the shear whose matrix is the identity with m12 = sx and m21 = sy.
void shearXBy(AffineTransformObject& self, float sx, float sy);
Ref<AffineTransformObject> transformWithCGAffineTransform(const AffineTransform& transform);
AffineTransform cgAffineTransform(const AffineTransformObject& self);
