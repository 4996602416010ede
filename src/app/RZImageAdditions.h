#pragma once

// The main program's image drawing: the image's bounds, and drawing mirrored top to bottom.

#include "Geometry.h"

class Image;

/// (0, 0, width, height) of the image's size in points.
Rect boundsRect(const Image& image);
/// Draws the part `from` (image points from the lower left; an empty rectangle: all of it) of the
/// image into `destination` of the current graphics context with a compositing operation (the
/// toolkit's numbers: 0 clear, 1 copy, 2 source over, … 13 plus lighter) and an opacity; with
/// `flip` the picture is mirrored top to bottom inside the same rectangle. The context's
/// transformation and state are as before the call. Nothing without a current context.
void rz_drawInRect(const Image& image, Rect destination, Rect from, int operation, float fraction, bool flip);
