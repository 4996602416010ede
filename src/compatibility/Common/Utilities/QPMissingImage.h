#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>

class Image;

/// The picture shown for an image that cannot be found: the rendering library's missing-image
/// placeholder drawn at a size. Main thread only.
class QPMissingImage {
public:
    /// Null for a size without pixels.
    static Ref<Image> missingImageWithSize(Size size);
    /// The same picture as non-interlaced PNG; empty for a size without pixels.
    static QByteArray missingImagePngWithSize(Size size);
};
