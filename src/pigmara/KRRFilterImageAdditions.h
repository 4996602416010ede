#pragma once

#include "KRRFilterRep.h"

#include "Geometry.h"
#include "Object.h"

class Array;
class FilterImage;

// The rendering library's additions to the filter engine's images.

/// Runs the visible reps in order over the image. A rep that crops to the effected bounds sees
/// its input cut to them; a rep that accumulates behind the source has its output collected
/// behind the picture, the first one nearest to it. Without `includingSourceImage` the picture
/// itself is left out and only what the filters add remains (the empty image when they add
/// nothing). A rep that yields nothing is reported and passed over.
Ref<FilterImage> imageByApplyingFilterReps(const FilterImage& image, const Array* filterReps,
                                           const KRRFilterTransforms& transforms, const Rect& effectedBounds,
                                           float viewScale, bool includingSourceImage);
/// The receiver itself at 1.0; otherwise every pixel scaled by the opacity.
Ref<FilterImage> imageByApplyingOpacity(const FilterImage& image, float opacity);
/// The first image with each later one composited over the result so far; the empty image for
/// none. A null array answers null and an element that is no filter image is passed over, both
/// reported.
Ref<FilterImage> imageByCompositingImages(const Array* images);
/// Mirrored vertically within its own extent; an unbounded or empty image is answered as it is.
Ref<FilterImage> imageByFlippingImage(const FilterImage& image);
