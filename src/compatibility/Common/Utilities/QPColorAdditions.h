#pragma once

// Colours as the main program writes them: 8-bit records, packed BGR words, solid-colour bitmaps
// and PNGs, the table of named system colours, tints and shades. Every colour made here is a
// calibrated RGB colour.

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class BitmapImageRep;
class Color;

/// The utility library's colour record: red, green, blue, alpha bytes in this order.
struct ttColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

/// The colour in the calibrated RGB space, or null when it cannot be converted (a pattern colour).
Ref<Color> rgbColor(const Color& color);
/// Each calibrated RGB component × 255 in single precision, truncated (0.5 gives 127); a
/// component outside 0 to 1 is held at 0 or 255. A colour that does not convert gives opaque
/// white and warns `kQPMessageColorReplacedWithWhite` in the thread's message context. (Named
/// `ttColorOfColor` because the record's type has the name `ttColor`.)
ttColor ttColorOfColor(const Color& color);
/// A w × h RGBA bitmap (sides rounded, halves away from zero) filled with the colour's record,
/// colour bytes scaled by the colour's alpha; null when the sides give no pixels.
Ref<BitmapImageRep> solidColoredBitmap(const Color& color, Size size);
/// A non-interlaced PNG of the colour's 8 × 8 solid bitmap; empty when it cannot be made.
QByteArray solidColoredPngImage(const Color& color);
/// Components value ÷ 255.0, alpha 1 or alpha ÷ 255.0.
Ref<Color> colorWithBinaryRed(int red, int green, int blue);
Ref<Color> colorWithBinaryRed(int red, int green, int blue, int alpha);
/// Red in bits 0–7, green 8–15, blue 16–23, bits 24–31 zero.
std::uint32_t toBGR(const Color& color);
/// Bits 24–31 are ignored; alpha 1.
Ref<Color> colorWithBGR(std::uint32_t bgr);
/// The system colour of the identifier (0 to 36); black for any other.
Ref<Color> colorWithSystemColorID(std::int32_t identifier);
/// The name of the identifier (0 to 37), or "unknown".
QString stringForSystemColorID(std::int32_t identifier);
/// The colour blended toward white by 1 − t (t = 1 keeps it, 0 gives white); null when it
/// cannot be converted to RGB.
Ref<Color> colorWithTintValue(const Color& color, double tint);
/// The colour blended toward black by 1 − s.
Ref<Color> colorWithShadeValue(const Color& color, double shade);
