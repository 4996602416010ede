#include "KRUBitmapImageRepAdditions.h"

#include "BitmapImageRep.h"

#include <QImage>

QImage kruCGImage(const BitmapImageRep& bitmap)
{
    return bitmap.toImage();
}
