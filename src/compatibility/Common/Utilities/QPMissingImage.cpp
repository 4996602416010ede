#include "QPMissingImage.h"

#include "QPBitmapImageRepUtilities.h"
#include "QPMissingImageRendererOwner.h"

#include "KRRDummyImageRenderer.h"

#include "BitmapImageRep.h"
#include "Dictionary.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "Number.h"

#include <QImage>

#include <cmath>

Ref<Image> QPMissingImage::missingImageWithSize(Size size)
{
    const int width = int(std::ceil(size.width));
    const int height = int(std::ceil(size.height));
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    const Rect frame = Rect::makeXYWH(0, 0, size.width, size.height);
    {
        const Ref<QPMissingImageRendererOwner> owner = QPMissingImageRendererOwner::initWithFrame(frame);
        const Ref<KRRDummyImageRenderer> renderer = KRRDummyImageRenderer::missingImageRendererWithSize(size);
        renderer->setOwner(owner.get());
        const Ref<GraphicsContext> context = GraphicsContext::makeForImage(&bitmap);
        GraphicsContext::pushCurrent(context.get(), false);
        context->saveGState();
        renderer->drawInRect(frame);
        context->restoreGState();
        GraphicsContext::popCurrent();
        renderer->setOwner(nullptr);
    } // the context ends its drawing before the bitmap is handed out
    Ref<Image> image = Image::make(bitmap);
    image->setSize(size);
    return image;
}

QByteArray QPMissingImage::missingImagePngWithSize(Size size)
{
    const Ref<Image> image = missingImageWithSize(size);
    if (!image)
        return QByteArray();
    const Ref<BitmapImageRep> drawn = BitmapImageRep::fromImage(image->bitmap());
    Ref<BitmapImageRep> bitmap = drawn ? BitmapImageRep::fromData(drawn->tiffRepresentation()) : nullptr;
    if (!bitmap)
        return QByteArray();
    if (bitmap->isPlanar())
        bitmap = createNonPlanarBitmap(*bitmap);
    if (!bitmap)
        return QByteArray();
    const Ref<Dictionary> properties = Dictionary::make({{ImageProperty::Interlaced, Number::fromBool(false)}});
    return bitmap->representationUsingType(BitmapImageRep::PNG, properties.get());
}
