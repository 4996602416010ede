#pragma once

// The drawing that the skinned scrollers and sliders share: a picture tiled along a long axis,
// and a stretchable widget made of two end pictures and a middle piece (with an optional symbol
// centred on it).

#include "Geometry.h"

#include <vector>

class Image;
enum class CompositingOperation : unsigned;

namespace KRCScaledWidget {

/// The longest piece a picture is drawn into at once.
constexpr float kLongestTile = 10000;

/// The pieces a destination is drawn in: with `tile` and a length of at least 10000 along the
/// axis, consecutive 10000-point pieces, the last one ending at the destination's far edge;
/// otherwise the destination itself.
std::vector<Rect> tilePieces(const Rect& destination, bool tile, bool vertical);
/// Draws the source rectangle of the picture into each piece; nothing without a picture.
void drawImage(const Image* image, const Rect& destination, const Rect& from, CompositingOperation operation,
               float fraction, bool tile, bool vertical);

/// Where the pieces of a widget go.
struct Layout {
    Rect start;  // left or top cap
    Rect middle;
    Rect end;    // right or bottom cap
    Rect symbol;
};

/// The horizontal widget over D: each cap min(half of D's width, its picture's width) wide at its
/// picture's height, centred vertically; the middle between them; the symbol centred over D; all
/// widened to whole-number edges (D too, with `reduceAntiAliasing`).
Layout horizontalLayout(const Rect& destination, const Image* left, const Image* right, const Image* symbol,
                        bool reduceAntiAliasing);
/// The same along y, for flipped views: the top cap at D's y.
Layout verticalLayout(const Rect& destination, const Image* top, const Image* bottom, const Image* symbol,
                      bool reduceAntiAliasing);

/// Draws the horizontal widget: the caps from their whole pictures, the middle tiled when it has
/// a width, the symbol when it has one.
void drawHorizontal(const Rect& destination, const Image* left, const Image* center, const Image* right,
                    const Image* symbol, CompositingOperation operation, float fraction, bool reduceAntiAliasing);
void drawVertical(const Rect& destination, const Image* top, const Image* center, const Image* bottom,
                  const Image* symbol, CompositingOperation operation, float fraction, bool reduceAntiAliasing);

} // namespace KRCScaledWidget
