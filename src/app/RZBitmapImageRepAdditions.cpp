#include "RZBitmapImageRepAdditions.h"

#include "Data.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Null.h"

#include <QColorSpace>
#include <QImage>

#include <cmath>

QByteArray representationUsingType(BitmapImageRep& bitmap, BitmapImageRep::FileType type,
                                   const Dictionary* properties, bool stripColorProfile)
{
    if (!stripColorProfile)
        return bitmap.representationUsingType(type, properties);
    if (!bitmap.property(ImageProperty::ColorSyncProfileData))
        bitmap.setProperty(ImageProperty::ColorSyncProfileData, Data::make(QColorSpace(QColorSpace::SRgb).iccProfile()));
    Ref<MutableDictionary> stripped = properties && properties->count() > 0
        ? objectCast<MutableDictionary>(properties->mutableCopy())
        : MutableDictionary::make();
    stripped->setObject(Null::ref(), ImageProperty::ColorSyncProfileData);
    return bitmap.representationUsingType(type, stripped.get());
}

QByteArray representationUsingTypeMinimumWidth(BitmapImageRep& bitmap, BitmapImageRep::FileType type,
                                               const Dictionary* properties, int minimumWidth,
                                               bool stripColorProfile)
{
    if (float(minimumWidth) <= bitmap.size().width)
        return representationUsingType(bitmap, type, properties, stripColorProfile);
    const int height = std::max(1, int(std::lround(bitmap.size().height)));
    const QImage stretched =
        bitmap.toImage().scaled(minimumWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const Ref<BitmapImageRep> wide = BitmapImageRep::fromImage(stretched);
    if (!wide)
        return QByteArray();
    return representationUsingType(*wide, type, properties, stripColorProfile);
}

QByteArray representationUsingTypeWithPNGCompression(BitmapImageRep& bitmap, BitmapImageRep::FileType type,
                                                     const Dictionary* properties, bool withPNGCompression,
                                                     bool stripColorProfile)
{
    (void)withPNGCompression; // kept for callers; the encoder chooses its own compression
    if (type == BitmapImageRep::PNG)
        return representationUsingTypeMinimumWidth(bitmap, type, properties, 2, stripColorProfile);
    return representationUsingType(bitmap, type, properties, stripColorProfile);
}
