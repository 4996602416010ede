#pragma once

// Where a shape's line ends sit, how they are turned and scaled with the stroke width, and the
// stroke cut back so that it stops under them. The shape keeps the results (`KRRLineEndPoints`)
// and calls these with its transformed path (canvas coordinates) and its stroke's width.
//
// The tail is the start of the path (its first point), the head its end (its last point). An
// angle is the rotation that turns a line end's +y axis onto the outward direction of its end.

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

class BezierPath;
class KRRBezierPath;
class KRRLineEnd;

/// The head and tail data of one path, stroke width and pair of line ends.
struct KRRLineEndPoints {
    Point headPoint;
    Point tailPoint;
    float headAngle = 0;
    float tailAngle = 0;
    float headCutT = 0;
    float tailCutT = 0;
    /// The element of the path on which the stroke is cut under the line end; −1 no cut; 0 the
    /// line end covers the whole path.
    int headCutSegment = -1;
    int tailCutSegment = -1;
};

/// The factor line ends are drawn at for a stroke of width w: w up to 1, then 1 + 0.6 × (w − 1)
/// (width 6 gives 4).
float KRRLineEndScaleFactor(float strokeWidth) noexcept;

/// Maps a point q of the line end's path to p + k · R(angle) · (q − end point), k the scale
/// factor of the stroke width.
AffineTransform KRRLineEndPlacementTransform(const KRRLineEnd& lineEnd, Point point, float angle, float strokeWidth);

/// Brings `points` up to date for the path, stroke width and line ends (either may be null). Each
/// end with a line end is cut where a circle of the line end's cut distance around the end meets
/// the path; a path that the circle does not meet is covered whole (cut segment 0) and the line
/// end sits the cut distance along the way to the other end. An end without a line end keeps its
/// angle; its cut T is kept where nothing is cut. A far end lying on the near end leaves the
/// point where it is.
void KRRValidateLineEndPoints(const BezierPath& transformedPath, float strokeWidth, const KRRLineEnd* headLineEnd,
                              const KRRLineEnd* tailLineEnd, KRRLineEndPoints& points);

/// A copy of the line end's path placed at the point: for a stroked line end with the line width
/// set to the stroke width itself (not scaled); its cap and join are the line end's path's own.
Ref<BezierPath> KRRPlacedLineEndPath(const KRRLineEnd& lineEnd, Point point, float angle, float strokeWidth);
/// Fills (filled) or strokes the placed path in the current graphics context with its current
/// colours. Nothing for a null line end or without a current context.
void KRRRenderLineEnd(const KRRLineEnd* lineEnd, Point point, float angle, float strokeWidth);
/// What drawing the line end covers, in canvas coordinates: the placed path's bounds for a filled
/// line end, grown by half the stroke width for "open arrow", else the bounds of the stroked
/// outline. The zero rectangle for a null line end.
Rect KRRLineEndAlignmentBounds(const KRRLineEnd* lineEnd, Point point, float angle, float strokeWidth);

/// The path the stroke paints under line ends: null when the path is not open or neither end is
/// cut (the shape then strokes its ordinary path). Each cut end begins (ends) `extension` beyond
/// the line end's point, outward: half the stroke width so the stroke runs on under the
/// decoration, or a short stub that only gives the cap its direction. Where the line ends overlap
/// or cover the whole path, one straight segment between the two extended points. The line width
/// is left for the caller.
Ref<KRRBezierPath> KRRLineEndCutPath(const BezierPath& transformedPath, const KRRLineEndPoints& points,
                                     float extension);
