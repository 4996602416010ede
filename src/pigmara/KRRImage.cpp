#include "KRRImage.h"

#include "KRRImageRenderer.h"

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

Ref<KRRImage> KRRImage::create()
{
    return Ref<KRRImage>::adopt(new KRRImage(QImage()));
}

void KRRImage::setRenderer(KRRImageRenderer* renderer)
{
    m_renderer = Ref<KRRImageRenderer>::retain(renderer);
    if (renderer)
        setNaturalSize(renderer->naturalSize());
}

void KRRImage::renderIntoContext(GraphicsContext& context)
{
    if (!m_renderer && m_image.isNull())
        return;
    const Size size = naturalSize();
    const Rect bounds = Rect::make(Point::zero(), size);
    context.saveGState();
    context.concatCTM(transform()->transformStruct());
    // An image is drawn with its first row at the rectangle's maximum y; mirrored within the
    // natural bounds that row lands at the top of the canvas's downward space.
    context.translateCTM(0, size.height);
    context.scaleCTM(1, -1);
    if (m_renderer) {
        if (m_alwaysAntialias)
            context.setShouldAntialias(true);
        KRRImageRendererOwner* previous = m_renderer->owner();
        m_renderer->setOwner(this);
        {
            CurrentGraphicsContextScope current(&context, false);
            m_renderer->drawInRect(bounds);
        }
        m_renderer->setOwner(previous);
    } else {
        context.setInterpolationQuality(InterpolationQuality::High);
        context.drawImage(bounds, m_image);
    }
    context.restoreGState();
}
