#pragma once

// Bitmaps of a chosen layout for the tests of the bitmap representation and its users. Only
// tests of libraries that link the GUI layer include this.

#include "BitmapImageRep.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace testsupport {

/// A cleared bitmap of the layout, its first pixel bytes (of plane 0) set from `bytes`; null when
/// the layout is impossible.
inline Ref<BitmapImageRep> makeBitmap(int width, int height, int bits, int samples, bool alpha, bool planar,
                                      const QString& space, unsigned format = 0, const std::vector<int>& bytes = {})
{
    BitmapImageRep::Layout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerSample = bits;
    layout.samplesPerPixel = samples;
    layout.hasAlpha = alpha;
    layout.isPlanar = planar;
    layout.colorSpaceName = space;
    layout.bitmapFormat = format;
    Ref<BitmapImageRep> bitmap = BitmapImageRep::make(layout);
    if (bitmap)
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bitmap->bitmapData()[i] = std::uint8_t(bytes[i]);
    return bitmap;
}

} // namespace testsupport
