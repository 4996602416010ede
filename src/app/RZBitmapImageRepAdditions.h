#pragma once

// The main program's bitmap encoders: files without a colour profile, and PNGs at least two
// pixels wide, as the export code writes them.

#include "BitmapImageRep.h"

#include <QByteArray>

class Dictionary;

/// The bitmap's encoded file. With `stripColorProfile` the file carries no colour profile: a
/// bitmap without a profile property first gets the generic RGB profile (the bitmap changes),
/// and the encoder is told to write none. Empty when the encoder fails.
QByteArray representationUsingType(BitmapImageRep& bitmap, BitmapImageRep::FileType type,
                                   const Dictionary* properties, bool stripColorProfile);
/// The same, of the bitmap stretched (high-quality interpolation) to the minimum width when it
/// is narrower in points.
QByteArray representationUsingTypeMinimumWidth(BitmapImageRep& bitmap, BitmapImageRep::FileType type,
                                               const Dictionary* properties, int minimumWidth,
                                               bool stripColorProfile);
/// PNG at least 2 pixels wide; other types as `representationUsingType`. The compression flag
/// is not consulted.
QByteArray representationUsingTypeWithPNGCompression(BitmapImageRep& bitmap, BitmapImageRep::FileType type,
                                                     const Dictionary* properties, bool withPNGCompression,
                                                     bool stripColorProfile);
