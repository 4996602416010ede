#include "KRUImageAdditions.h"

#include "Bundle.h"
#include "Format.h"
#include "Image.h"

Ref<Image> imageNamedInBundle(const QString& name, const Bundle* bundle)
{
    const QString key = bundle ? formatted("%@.%@", bundle->identifier(), name) : name;
    if (Ref<Image> known = Image::named(key))
        return known;
    // Without a bundle there is nowhere to look beyond the registry.
    if (!bundle)
        return nullptr;
    const QString path = bundle->pathForImageResource(name);
    if (path.isNull())
        return nullptr;
    Ref<Image> image = Image::fromFile(path);
    if (!image)
        return nullptr;
    if (!image->setName(key)) {
        // Another thread registered the same image first; share that one.
        if (Ref<Image> known = Image::named(key))
            return known;
    }
    return image;
}

Ref<Image> kruInitWithCGImage(const QImage& bitmap)
{
    return Image::make(bitmap);
}
