#pragma once

// Elliptical arcs appended to a path, and questions about a path's elements: its closed
// subpaths, whether it is a rectangle-like square test, whether it is one line segment.

#include "Array.h"
#include "BezierPath.h"

#include <cstdint>

/// Element types as the arc operations take them for their first element: move 0, line 1
/// (curve 2, close 3); any other value, such as the short form's 127, drops the first element.
enum QPBezierPathElementType : std::int32_t {
    QPBezierPathMoveToElement = 0,
    QPBezierPathLineToElement = 1,
    QPBezierPathCurveToElement = 2,
    QPBezierPathClosePathElement = 3,
    QPBezierPathNoFirstElement = 127,
};

/// An elliptical arc: the platform's arc of radius 1 about the origin from `startAngle` to
/// `endAngle` in the given direction, scaled by the radii and moved to the centre. Its first
/// element, the move to the arc's start, is appended as a move, as a line or not at all as
/// `firstElementType` says; the curves follow. Without a first element the first curve goes on
/// from the path's current point, so the path must already have one.
void appendBezierPathWithArcWithCenter(BezierPath& path, Point center, float radiusX, float radiusY,
                                       float startAngle, float endAngle, bool clockwise,
                                       std::int32_t firstElementType = QPBezierPathNoFirstElement);
/// The arc of the ellipse with those semiaxes from the polar angle `startAngle` over the polar
/// sweep, clockwise for a negative sweep.
void appendBezierPathWithArcWithCenterSemiaxis(BezierPath& path, Point center, float semiaxisX, float semiaxisY,
                                               float startAngle, float sweepAngle, std::uint32_t firstElementType);
/// The parameter angle of the ellipse point at the polar angle, whole turns kept: 450 stays 450.
/// Angles within a hundredth of a quarter turn snap to it; 0 when either semiaxis is 0.
float ellipseParamWithAngle(float angle, float semiaxisX, float semiaxisY);

/// Whether the path has at least 5 elements, begins with a move, and its first and third segments
/// have equal whole-number extents (which every rectangle has; element types are not examined).
bool isSquare(const BezierPath& path);
bool containsClosedSubpaths(const BezierPath& path);
std::int32_t numberOfClosedSubpaths(const BezierPath& path);
/// Each closed subpath as a new path; subpaths never closed are left out. A segment without a
/// move before it starts its subpath at the current point.
Ref<Array> closedSubpaths(const BezierPath& path);
/// Whether the path holds exactly one line element and no curve (moves and closes ignored).
bool isSingleLineSegment(const BezierPath& path);
