#pragma once

class BitmapImageRep;
class QImage;

/// The bitmap as a 2-D library image: the bitmap's own image, any layout converted.
QImage kruCGImage(const BitmapImageRep& bitmap);
