#pragma once

// Path geometry on the platform's bezier path that shapes, line ends and hit tests rely on. The
// functions take the receiver first and never change it unless their name says they append.
//
// - Element indices count every element from 0, the initial move included, so the drawing
//   elements of a path that begins with a move have indices from 1.
// - A parameter t runs from 0 at the start of an element (the end of the element before it) to 1
//   at its end point; a line's t is the fraction of its length, a curve's its cubic parameter.
// - Flattened paths are the platform path's `bezierPathByFlatteningPath` at its own flatness.

#include "Geometry.h"
#include "Object.h"

#include <vector>

class BezierPath;
class GraphicsContext;
class KRRBezierPath;

/// One crossing found by `addIntersectionsWithPath`: where it lies, the index of the receiver's
/// element it lies on and the parameter on that element.
struct KRRPathIntersection {
    Point point;
    int segment = 0;
    float t = 0;
};

/// Orders by segment, then by t, both ascending: the order in which the crossings are met walking
/// the receiver from its start.
bool KRRIntersectionSort(const KRRPathIntersection& a, const KRRPathIntersection& b) noexcept;

/// Exactly one subpath, no close element, and the first point differs from the last (exact
/// comparison). An empty path is not open.
bool isOpen(const BezierPath& self);
/// A close element anywhere, or more than one element beginning with a move whose last element
/// ends exactly on the first point.
bool effectivelyClosed(const BezierPath& self);

/// The receiver itself when it has no elements or the width is not a whole number; otherwise a new
/// `KRRBezierPath` (same winding rule and line attributes) whose points lie on the device-pixel
/// grid of the context's current transformation: on pixel corners for an even width (0 included,
/// so fills cover whole pixels), on pixel centres for an odd one, so that a line `effectiveStrokeWidth`
/// device pixels wide covers whole pixels.
Ref<BezierPath> aliasedPathInContext(BezierPath& self, const GraphicsContext& context, float effectiveStrokeWidth);
/// As `aliasedPathInContext`, for a device space that is user space scaled by `viewScale`.
Ref<BezierPath> aliasedPathWithViewScale(BezierPath& self, float viewScale, float effectiveStrokeWidth);

/// The tight bounding box grown by 0.71 × the line width on each side when the path carries square
/// caps and by 0.5 × the line width otherwise; with miter joins each corner's miter point (where
/// it lies within the miter limit) is added as well. The zero rectangle for a path without points.
Rect boundsIncludingStroke(const BezierPath& self);
/// A new path: the outline of the receiver stroked with its own width, cap, join, miter limit and
/// dash, filled by the non-zero rule.
Ref<BezierPath> outlineStroke(const BezierPath& self);

/// Appends one entry per crossing of the receiver with `path`. Curves are subdivided until their
/// pieces are flat to well below a hundredth of a unit, so t is accurate to that; a crossing at
/// the joint of two elements may be reported on both.
void addIntersectionsWithPath(const BezierPath& self, const BezierPath& path, std::vector<KRRPathIntersection>& out);

/// Appends the part of `path` from parameter t1 of element s1 to parameter t2 of element s2. A
/// start index of 0 or less, or at or beyond the element count, means the start of the path; an end
/// index of 0 or less, or beyond the last element, means its end. With `withoutMove` the part
/// continues from the receiver's current point (its first point becomes a line to it) instead of
/// beginning with a move. A close within the range becomes a line back to its subpath's start.
void appendBezierPath(BezierPath& self, const BezierPath& path, int fromSegment, float t1, int toSegment, float t2,
                      bool withoutMove);

/// Appends a move to the first point and lines to the others, closed with `closed`; nothing for
/// no points.
void appendPolyline(BezierPath& self, const std::vector<Point>& points, bool closed);

/// YES for the same object; otherwise both exactly of the same class, the same number of
/// elements, the same kind for each, and every point within 0.01 (`KRRNearlyEqualPoints`).
bool isEqual(const BezierPath& self, const Object* other);

/// Whether the point lies within `tolerance` of one of the straight segments of the flattened
/// path (closing segments included).
bool pointOnPath(const BezierPath& self, Point point, float tolerance);
/// Whether the filled area or the outline of the path meets the rectangle: a corner of the
/// rectangle inside the path, a point of the path inside the rectangle, or an edge of the
/// flattened path crossing one of the rectangle's.
bool intersectsRect(const BezierPath& self, const Rect& rect);
/// The area of both paths as one closed path: Clipper's polygon union of the two, each filled by
/// its own winding rule, curves flattened first at each path's flatness; open subpaths count as
/// closed. The result holds one closed polygon per outline or hole (holes run the other way),
/// filled by the non-zero rule; empty when neither path encloses any area.
Ref<KRRBezierPath> uniteWithBezierPath(const BezierPath& self, const BezierPath& path);
/// The area the two paths share, built as `uniteWithBezierPath` builds the union: empty when they
/// share no area.
Ref<KRRBezierPath> intersectBezierPath(const BezierPath& self, const BezierPath& path);
/// The area of the path grown outward by `distance` (shrunk inward when it is negative), joined
/// at corners by `joinStyle` (0 miter, 1 round, 2 bevel as square ends): Clipper's polygon offset
/// of the flattened outline, filled by the non-zero rule. Empty when the path encloses no area or
/// shrinks away, or when a coordinate or the distance is not a number.
Ref<KRRBezierPath> bezierPathByOffsettingPath(const BezierPath& self, float distance, int joinStyle);

/// A closed, axis-aligned rectangle of lines in one subpath: four corners (a last line back onto
/// the start, within 0.01, closes it like a close element), right angles at every corner within
/// 0.001 of the diagonal, and a corner nearly at the corners' bounding origin.
bool isRectangular(const BezierPath& self);
/// Exactly a move and one drawing element: a line, or a curve whose control points are nearly
/// collinear with its end points.
bool isLineSegment(const BezierPath& self);
/// The unit direction of the element at t: its derivative (t clamped to 0.01–0.99) divided by its
/// length. A move has no direction and answers (0, 0); so does an element without length, rather
/// than a vector of NaNs.
Point gradientAt(const BezierPath& self, float t, int element);
/// A new path of the part from t1 of element s1 to t2 of element s2, with the index rules of
/// `appendBezierPath` (an end index of -1 is the end of the path).
Ref<BezierPath> copyFromSegment(const BezierPath& self, int fromSegment, float t1, int toSegment, float t2);

/// A new path that runs the other way: each subpath from its last point back to its first, in
/// reverse subpath order, curves with their control points swapped; a closed subpath stays closed.
Ref<BezierPath> bezierPathByReversingPath(const BezierPath& self);
