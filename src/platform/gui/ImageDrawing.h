#pragma once

// The toolkit's drawing of images into the current graphics context: a part of an image stretched
// into a rectangle, or composited unscaled at a point, with a compositing operation and an
// opacity.

#include "Geometry.h"

class Image;
enum class BlendMode;

/// The toolkit's compositing operations; the numbers are the system's.
enum class CompositingOperation : unsigned {
    Clear = 0,
    Copy = 1,
    SourceOver = 2,
    SourceIn = 3,
    SourceOut = 4,
    SourceAtop = 5,
    DestinationOver = 6,
    DestinationIn = 7,
    DestinationOut = 8,
    DestinationAtop = 9,
    XOR = 10,
    PlusDarker = 11,
    Highlight = 12, // draws as source over
    PlusLighter = 13,
};

/// The drawing context's blend mode that performs the operation.
BlendMode blendModeForCompositingOperation(CompositingOperation operation);

/// Draws the part `from` of the image (image points from its lower-left corner, or from its
/// upper-left one for an image marked flipped; an empty rectangle means all of it) stretched into
/// `destination` (user space). Where `from` reaches past the image nothing is drawn, the rest
/// keeping its place and scale. The picture's first row
/// lands at the rectangle's top in y-up terms, so an image drawn into a flipped context shows
/// upside down unless it is marked flipped, as the toolkit's images do. Nothing without a current
/// context, for an image without pixels or an empty destination.
void drawImageInRect(const Image& image, const Rect& destination, const Rect& from, CompositingOperation operation,
                     float fraction);

/// Composites the part `from` (empty: all of it) unscaled and always upright on the device, with
/// its lower-left corner on screen at the point: in a flipped context the picture therefore
/// extends from the point towards smaller y. Nothing without a current context.
void compositeImageToPoint(const Image& image, Point point, const Rect& from, CompositingOperation operation,
                           float fraction);
