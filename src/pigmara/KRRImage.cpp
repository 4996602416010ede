#include "KRRImage.h"

#include "GraphicsContext.h"

TV_DEFINE_CLASS(KRRImage, KRRRenderable)

KRRImage::KRRImage(const QImage& image) : m_image(image)
{
    setNaturalSize(Size{float(image.width()), float(image.height())});
}

KRRImage::~KRRImage() = default;

Ref<KRRImage> KRRImage::imageWithImageRef(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    return Ref<KRRImage>::adopt(new KRRImage(image));
}

void KRRImage::renderIntoContext(GraphicsContext& context)
{
    const Size size = naturalSize();
    context.saveGState();
    context.concatCTM(transform()->transformStruct());
    // An image is drawn with its first row at the rectangle's maximum y; mirrored within the
    // natural bounds that row lands at the top of the canvas's downward space.
    context.translateCTM(0, size.height);
    context.scaleCTM(1, -1);
    context.setInterpolationQuality(InterpolationQuality::High);
    context.drawImage(Rect::make(Point::zero(), size), m_image);
    context.restoreGState();
}
