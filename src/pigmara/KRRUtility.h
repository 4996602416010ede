#pragma once

// The rendering library's geometry functions on points, sizes, rectangles, angles and transforms,
// which every library that draws or lays out objects calls. Their rounding, tolerances and
// tie-breaks are part of the system's behaviour, so each follows its rule exactly:
//
// - Whole-unit rounding is `KRRRound`: halves go toward +∞ on both sides (2.5 → 3, −2.5 → −2).
// - "Nearly equal" means a difference strictly below 0.01 (the double), per component.
// - Minimum and maximum edges are x and x + width (y likewise); nothing here normalises a negative
//   size. A rectangle is empty for `KRRUnionRect` only when its width and its height are both 0 or
//   less, so line-shaped rectangles keep their extent.
// - Canvas space grows downwards; device space of a 2-D context grows upwards.
// - Arithmetic is single precision unless a function says otherwise; angles are radians unless the
//   name says degrees.

#include "AffineTransform.h"
#include "Geometry.h"

#include <QString>

class AffineTransformObject;
class Color;
class GraphicsContext;

/// The double constant 2π of the angle functions.
inline constexpr double KRR_2PI = 6.283185307179586;

// Rounding and parts of numbers.
float KRRRound(float x) noexcept;
/// The fraction with the sign of x; 0 gives −0.
float KRRFractionalPart(float x) noexcept;
Point KRRIntegralPoint(Point point) noexcept;
Size KRRIntegralSize(Size size) noexcept;
/// Each of x, y, width and height rounded on its own (not outwards).
Rect KRRIntegralRect(const Rect& rect) noexcept;
Size KRRCeilSize(Size size) noexcept;
/// The minimum is tested first, so a minimum above the maximum wins.
float KRRClamp(float value, float minimum, float maximum) noexcept;

// Points, sizes and rectangles.
Point KRRAddPoints(Point a, Point b) noexcept;
Point KRRAddPointToPoint(Point a, Point b) noexcept;
Point KRRSubtractPoints(Point a, Point b) noexcept;
Point KRRMultiplyPointScalar(Point point, float factor) noexcept;
Size KRRMultiplySizeScalar(Size size, float factor) noexcept;
Rect KRRMultiplyRectScalar(const Rect& rect, float factor) noexcept;
Point KRRMultiplyCGPointScalar(Point point, float factor) noexcept;
Size KRRMultiplyCGSizeScalar(Size size, float factor) noexcept;
Rect KRRMultiplyCGRectScalar(const Rect& rect, float factor) noexcept;
Size KRRAddSizes(Size a, Size b) noexcept;
Size KRRSubtractSizes(Size a, Size b) noexcept;
Point KRRAveragePoints(Point a, Point b) noexcept;
float KRRDistance(Point a, Point b) noexcept;
Point KRRCenterOfRect(const Rect& rect) noexcept;
Rect KRRRectWithPoints(Point a, Point b) noexcept;
Rect KRRRectWithOriginAndSize(Point origin, Size size) noexcept;
Rect KRRRectFromSize(Size size) noexcept;
Rect KRRRectFromCGRect(const Rect& rect) noexcept;
/// An empty rectangle is not special: its origin counts as one of its points.
Rect KRRGrowRectToPoint(const Rect& rect, Point point) noexcept;
Rect KRRUnionRect(const Rect& a, const Rect& b) noexcept;
/// The y measured from the container's maximum-y edge; x unchanged.
Rect KRRFlipRect(const Rect& rect, const Rect& container) noexcept;
bool KRRRectIsFinite(const Rect& rect) noexcept;
bool KRRNearlyEqualPoints(Point a, Point b) noexcept;
bool KRRNearlyEqualSizes(Size a, Size b) noexcept;
bool KRRNearlyEqualRects(const Rect& a, const Rect& b) noexcept;
/// Containment in `outer` grown by 0.01 on every side; an empty `inner` is never contained.
bool KRRNearlyContainsRect(const Rect& outer, const Rect& inner) noexcept;
/// Overlap with positive extent in both axes; touching edges do not count, sizes are not tested
/// for emptiness.
bool KRRIntersectsRect(const Rect& a, const Rect& b) noexcept;
/// Both edges included; a NaN fails.
bool KRRPointInRectInclusive(Point point, const Rect& rect) noexcept;
/// 0 inside or on the edge; to the nearest edge within the rectangle's spans, else to the corner.
float KRRDistanceToRect(Point point, const Rect& rect) noexcept;
/// `a` moved so that both centres coincide.
Rect KRRCenterRectOverRect(const Rect& a, const Rect& b) noexcept;
/// Every pixel the rectangle covers by half or more: its edges rounded by `KRRRound`.
Rect KRRIntegralRectFor50PercentCoverage(const Rect& rect) noexcept;
float KRRRoundedMinX(const Rect& rect) noexcept;
float KRRRoundedMaxX(const Rect& rect) noexcept;
float KRRRoundedMinY(const Rect& rect) noexcept;
float KRRRoundedMaxY(const Rect& rect) noexcept;
float KRRRoundedMidX(const Rect& rect) noexcept;
float KRRRoundedMidY(const Rect& rect) noexcept;

// Vectors.
float KRRPointSquaredLength(Point point) noexcept;
float KRRPointLength(Point point) noexcept;
/// A zero vector gives NaN components.
Point KRRNormalizePoint(Point point) noexcept;
float KRRDotPoints(Point a, Point b) noexcept;
/// a.y·b.x − a.x·b.y.
float KRRCrossPoints(Point a, Point b) noexcept;
/// True: (−y, x); false: (y, −x).
Point KRRRotatePoint90Degrees(Point point, bool counterClockwise) noexcept;
bool KRRNearlyCollinearPoints(Point a, Point b, Point c) noexcept;

// Sizes.
/// The largest size of `size`'s proportions that fits `bounds`, scaling up or down.
Size KRRScaleSizeWithinSize(Size size, Size bounds) noexcept;
Size KRRSizeWithAspectRatio(Size size, Size ratio) noexcept;

// Line segments.
/// The region code of the point: 1 when y > maxY, else 2 when y < minY; plus 4 when x > maxX,
/// else 8 when x < minX; 0 inside or on the edge.
int _compute_outcode(Point point, const Rect& rect) noexcept;
bool KRRLineIntersectsRect(Point p0, Point p1, const Rect& rect) noexcept;

// Angles, drag constraints and transforms.
/// Writes (distance × cos angle, distance × sin angle), cosine and sine in double precision.
void KRROriginRotate(float distance, float angle, Point* out) noexcept;
float KRRAngleFromDelta(Point delta) noexcept;
/// In [0, 360]; a zero of either sign is +0.
float KRRNormalizeAngleInDegrees(float degrees) noexcept;
/// In [0, 2π); a zero of either sign is +0.
float KRRNormalizeAngleInRadians(float radians) noexcept;
Point KRRShiftConstrainDeltaToAngle(Point delta, float angle) noexcept;
/// The delta turned to the nearest multiple of 45°, its length kept; an exact tie goes to the
/// larger multiple.
Point KRRShiftConstrainDelta(Point delta) noexcept;
/// The visual upper-left, lower-left, lower-right and upper-right corners of the transformed
/// rectangle on the canvas (y down), whatever its rotation or mirroring; answers which corner of
/// the untransformed rectangle (0 (minX, minY), 1 (minX, maxY), 2 (maxX, maxY), 3 (maxX, minY))
/// is now at the upper left.
int KRRGetCanvasSpaceCorners(const Rect& rect, const AffineTransform& transform, Point* upperLeft, Point* lowerLeft,
                             Point* lowerRight, Point* upperRight) noexcept;
/// m11·m22 < 0 or m12·m21 > 0.
bool KRRIsFlipped(const AffineTransformObject& transform) noexcept;
bool KRRTransformMirrors(const AffineTransform& transform) noexcept;
/// "{%f, %f, %f, %f, %f, %f}" of m11, m12, m21, m22, tX, tY.
QString KRRStringFromTransform(const AffineTransformObject& transform);
QString KRRStringFromCGTransform(const AffineTransform& transform);

/// random() × 2⁻³¹: a value in [0, 1) from the process-wide generator.
float KRRRandom() noexcept;

// Contexts and colour. The conversions use the context's own transformation; a rectangle's
// origin is converted as a point and its size as a size, so under a flip the size comes out
// negative.
Point KRRContextConvertPointToDeviceSpace(const GraphicsContext& context, Point point) noexcept;
Point KRRContextConvertPointToUserSpace(const GraphicsContext& context, Point point) noexcept;
Size KRRContextConvertSizeToDeviceSpace(const GraphicsContext& context, Size size) noexcept;
Size KRRContextConvertSizeToUserSpace(const GraphicsContext& context, Size size) noexcept;
Rect KRRContextConvertRectToDeviceSpace(const GraphicsContext& context, const Rect& rect) noexcept;
Rect KRRContextConvertRectToUserSpace(const GraphicsContext& context, const Rect& rect) noexcept;
/// Makes the colour the fill and stroke colour of the current graphics context (nothing without
/// one).
void KRRSetColor(const Color& color);
