#pragma once

// The file codecs behind BitmapImageRep: TIFF through libtiff, PNG through libpng. They keep
// libtiff's and libpng's headers out of the bitmap's own header.

#include "BitmapImageRep.h"

#include <QByteArray>

namespace ImageCodecs {

/// Stores a sample of `bits` bits (1, 2, 4, 12: most significant bit first; 8, 16, 32: whole
/// native words) at the bit offset of the row.
void writeBits(std::uint8_t* row, qsizetype bitOffset, int bits, std::uint32_t value) noexcept;

bool isTIFF(const QByteArray& data) noexcept;
/// The first directory of a TIFF file in the layout it stores (every layout libtiff reads
/// sample by sample; anything else, tiled or paletted files among them, as 8-bit RGBA); null when
/// libtiff cannot read it.
Ref<BitmapImageRep> readTIFF(const QByteArray& data);
/// A TIFF in the bitmap's own layout (interleaved, alpha last), uncompressed unless another of
/// TIFF's compressions is given (PackBits is the one callers ask for); `profile` is written as
/// its ICC profile when not empty. Empty when libtiff refuses the layout or the compression.
QByteArray writeTIFF(const BitmapImageRep& bitmap, const QByteArray& profile, int compression = 1);
/// A PNG of the bitmap: grey or RGB, with alpha when it has one, unpremultiplied; CMYK is
/// converted to RGB, black spaces inverted, sample sizes PNG lacks brought to 8 bits.
QByteArray writePNG(const BitmapImageRep& bitmap, const QByteArray& profile, bool interlaced);

} // namespace ImageCodecs
