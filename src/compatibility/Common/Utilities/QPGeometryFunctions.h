#pragma once

// Plain functions of the program's helpers: colour-space conversion, tolerant comparison and
// hashing, rectangles in single precision and the outlines of line ends (arrowheads).

#include "Geometry.h"
#include "Object.h"

#include <cstdint>

class BezierPath;

/// Red, green and blue from 0 to 1 to hue in degrees, saturation and lightness. A hue below 0
/// (red the largest, blue above green) comes back as it is, from -60 to 0, not wrapped.
void QPRgbToHsl(float red, float green, float blue, float* hue, float* saturation, float* lightness);
/// Hue in degrees, saturation and lightness to red, green and blue. Lightness 0 is black whatever
/// the hue; saturation 0 is the grey of the lightness.
void QPHslToRgb(float hue, float saturation, float lightness, float* red, float* green, float* blue);

/// Whether |a − b| is at most |a| · 1e-7; so 0 is nearly equal only to 0.
bool QPNearlyEqual(double a, double b);
/// The same in single precision, the factor applied in double precision.
bool QPNearlyEqualFloat(float a, float b);
bool QPNearlyEqualWithin(double a, double b, double tolerance);
/// Multiplicative hashing by the golden-ratio constant 0x9E3779B1, modulo 2³².
std::uint32_t QPHashInt(std::uint32_t x);
bool QPIsNonNull(const void* pointer);

/// (cx − width/2, cy − height/2, width, height).
Rect QPRectCenteredAt(float centerX, float centerY, float width, float height);
/// (x·sx, y·sy, width·sx, height·sy).
Rect QPRectScaled(const Rect& rect, float sx, float sy);
Rect QPRectScaledUniformly(const Rect& rect, float scale);
/// The rectangle with the absolute values of its width and height, about the same centre.
Rect QPRectStandardized(const Rect& rect);
/// Width and height exchanged about the same centre.
Rect QPRectRotated90(const Rect& rect);

/// Line-end kinds.
enum QPLineEndKind : std::int32_t {
    QPLineEndNone = 0,
    QPLineEndTriangle = 1,
    QPLineEndNotchedTriangle = 2,
    QPLineEndDiamond = 3,
    QPLineEndOval = 4,
    QPLineEndOpenArrow = 5,
};

/// The outline of a line end in units of the line's width, pointing along +y from the line's end
/// at the origin; width and length index 0 small, 1 medium, 2 large. An unknown kind, or an index
/// outside 0 to 2, gives an empty path.
Ref<BezierPath> QPLineEndPath(std::int32_t kind, std::int32_t widthIndex, std::int32_t lengthIndex);
/// How far the shape reaches back over the line's end: half the length for the diamond and the
/// oval, else 0. The second argument is not used.
float QPLineEndOffset(std::int32_t kind, std::int32_t unused, std::int32_t lengthIndex);
/// (−W/2, c − L, W, L), c being the offset above; the zero rectangle for an index outside 0 to 2.
Rect QPLineEndBounds(std::int32_t kind, std::int32_t widthIndex, std::int32_t lengthIndex);
