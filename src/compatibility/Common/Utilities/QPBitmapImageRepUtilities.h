#pragma once

// Conversions of image bytes between pixel layouts: a colour made transparent, a grey mapping
// onto two colours, transparent margins, cropping, planar to interleaved, CMYK to RGB, RGBA
// flattened over a colour, calibrated black to white, and the 8-bit paletted device-independent
// bitmap. The operations on encoded data decode it first (any format the bitmap decodes); most
// answer TIFF data of a new 8-bit RGBA bitmap (red, green, blue, alpha in memory). "Nothing" is
// an empty QByteArray or a null Ref.

#include "BitmapImageRep.h"
#include "Geometry.h"

#include <QByteArray>

class Color;
class Dictionary;

/// Pixels of the colour (its RGB bytes, rounded) become (0, 0, 0, 0). 8-bit bitmaps of up to 4
/// samples are converted (more samples: the decoded bitmap's TIFF unchanged); 1-bit bitmaps make
/// set bits transparent and clear bits opaque black when the colour is white, and set bits opaque
/// white and clear bits transparent otherwise. CMYK goes through `tiffCMYKtoRGBImageData`
/// instead. Nothing for several planes or other sample sizes.
QByteArray tiffDataWithImageData(const QByteArray& data, const Color& transparentColor);
/// A duotone: each pixel's luminance mapped onto the line from the black to the white colour,
/// alpha included, the colour premultiplied by the resulting alpha. 8-bit, one plane.
QByteArray tiffDataWithImageData(const QByteArray& data, const Color& blackMapping, const Color& whiteMapping);
/// The fully empty (all four bytes zero) columns and rows around an 8-bit RGBA picture of at
/// least 2 × 2 pixels; every margin 0 for any other layout. False, margins untouched, when the
/// data cannot be decoded.
bool transparentMarginsWithImageData(const QByteArray& data, float* left, float* right, float* top, float* bottom);
/// The part of the picture inside the bounds (measured from the top-left corner), as TIFF.
QByteArray tiffDataForImageWithBounds(Rect bounds, const QByteArray& data);
/// The decoded data encoded as the type with the properties (null: none); nothing when decoding
/// or encoding fails, whatever it raises.
QByteArray dataOfType(BitmapImageRep::FileType type, const QByteArray& data);
QByteArray dataOfType(BitmapImageRep::FileType type, const Dictionary* properties, const QByteArray& data);

/// The bitmap itself when interleaved; a new interleaved copy of a planar one; null when the
/// sample size does not divide 8.
Ref<BitmapImageRep> createNonPlanarBitmap(BitmapImageRep& bitmap);
/// Device CMYK (8-bit, alpha as fifth sample when present) to RGBA TIFF; nothing for other
/// spaces or layouts.
QByteArray tiffCMYKtoRGBImageData(const BitmapImageRep& bitmap);
/// A premultiplied 8-bit RGB bitmap with alpha flattened over the colour: TIFF of 3 samples in
/// 32-bit pixels. A background whose alpha is below 255 is first lightened by 255 − alpha, held
/// at 255.
QByteArray tiffRGBAtoRGBImageDataWithColor(const BitmapImageRep& bitmap, const Color& color);
/// A calibrated black bitmap inverted into calibrated white, as TIFF; for any other space a copy
/// of the pixel bytes, plane after plane.
QByteArray tiffCalibratedBlacktoCalibratedWhite(const BitmapImageRep& bitmap);
/// An 8-bit paletted device-independent bitmap without file header: the 40-byte header, the
/// palette of at most 256 colours and the rows bottom-up, each padded to 4 bytes.
QByteArray palettedDibImageData(const BitmapImageRep& bitmap);
