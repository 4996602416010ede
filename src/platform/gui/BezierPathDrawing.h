#pragma once

// Drawing a platform path in the current graphics context with its own line attributes, as the
// toolkit's path object draws itself. Each does nothing without a current context.

class BezierPath;
struct Rect;

void strokeBezierPath(const BezierPath& path);
void fillBezierPath(const BezierPath& path);
/// Intersects the current context's clip with the path by its winding rule.
void addClipBezierPath(const BezierPath& path);
/// Fills the rectangle with the current fill colour, replacing what lies there (the toolkit's
/// rectangle fill copies rather than blends).
void fillRectInCurrentContext(const Rect& rect);
