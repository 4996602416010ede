#pragma once

// Outlines of interface shapes appended to a bezier path: rounded rectangles (all corners, or the
// top ones only, optionally with a pointer hanging from the bottom edge) and capsules. Rectangles
// are in the path's coordinates with y up; every corner is a circular arc appended
// counter-clockwise, joined to the point before by a line. Radii are not clamped: a radius of more
// than half a side makes the corner arcs cross.

#include "BezierPath.h"
#include "Geometry.h"

/// A new path holding the rounded rectangle.
Ref<BezierPath> bezierPathWithRoundedRect(const Rect& rect, float radius);
/// A new path holding the capsule (spelled as the toolkit's callers know it).
Ref<BezierPath> bezierPathWithWithCapsuleRect(const Rect& rect, bool horizontal);

/// A closed rectangle with all four corners rounded; a radius not above 0 gives the plain
/// rectangle.
void appendBezierPathWithRoundedRect(BezierPath& path, const Rect& rect, float radius);
/// A closed rectangle with its top corners rounded and its bottom corners square; a radius not
/// above 0 gives the plain rectangle.
void appendBezierPathWithTopRoundedRect(BezierPath& path, const Rect& rect, float radius);
/// The rounded rectangle, with a triangular pointer below its bottom edge when `withConnector`:
/// the tip at x + position × width, `connectorHeight` below the edge, its base `connectorRadius`
/// to either side. A position outside [0, 1) is reported to the assertion handler and drawn
/// anyway. A radius not above 0 gives the plain rectangle without a pointer.
void appendBezierPathWithRoundedRect(BezierPath& path, const Rect& rect, float radius, bool withConnector,
    float position, float connectorRadius, float connectorHeight);
/// A rectangle with semicircular ends: left and right when horizontal (only when the width is at
/// least the height), bottom and top otherwise (only when the height is at least the width); the
/// plain rectangle when the proportions do not allow the capsule asked for.
void appendBezierPathWithCapsuleRect(BezierPath& path, const Rect& rect, bool horizontal);
