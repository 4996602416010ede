#include "KRRTileTexture.h"

#include "KRRCanvas.h"
#include "KRRUtility.h"

#include "KRULog.h"

#include "Color.h"
#include "FilterImage.h"
#include "GraphicsColor.h"
#include "GraphicsContext.h"

TV_DEFINE_CLASS(KRRTileTexture, KRXTexturedRectangle)

namespace {
constexpr unsigned kTileTextureRectangleTarget = 0x84F5; // GL_TEXTURE_RECTANGLE_EXT
constexpr int kTileTextureInternalFormat = 0x8058;       // GL_RGBA8
constexpr unsigned kTileTextureFormat = 0x80E1;          // GL_BGRA
constexpr unsigned kTileTextureType = 0x8367;            // GL_UNSIGNED_INT_8_8_8_8_REV
constexpr unsigned kTileTextureAlphaFormat = 0x1906;     // GL_ALPHA
constexpr int kTileTexturePremultiplied = 27;
} // namespace

Ref<KRRTileTexture> KRRTileTexture::createWithBuffer(Ref<Data> buffer, Size size, int offset, int stride,
                                                     KRXSessionContext* session)
{
    Ref<KRRTileTexture> texture = Ref<KRRTileTexture>::adopt(new KRRTileTexture(session));
    texture->initWithBuffer(std::move(buffer), size, offset, stride, 32, kTileTextureRectangleTarget,
                            kTileTextureInternalFormat, kTileTextureFormat, kTileTextureType, true, false,
                            kTileTexturePremultiplied);
    return texture;
}

Ref<KRRTileTexture> KRRTileTexture::createWithAlpha(Ref<Data> buffer, Size size, int offset, int stride,
                                                    KRXSessionContext* session)
{
    Ref<KRRTileTexture> texture = Ref<KRRTileTexture>::adopt(new KRRTileTexture(session));
    texture->initWithBuffer(std::move(buffer), size, offset, stride, 8, kTileTextureRectangleTarget, 0x803C /* GL_ALPHA8 */,
                            kTileTextureAlphaFormat, 0x1401 /* GL_UNSIGNED_BYTE */, true, false,
                            kTileTexturePremultiplied);
    return texture;
}

KRRTileTexture::KRRTileTexture(KRXSessionContext* session)
    : KRXTexturedRectangle(session)
{
}

KRRTileTexture::~KRRTileTexture()
{
    m_colorSpace = nullptr;
    invalidateImage();
}

void KRRTileTexture::setColorSpace(GraphicsColorSpace* colorSpace)
{
    if (m_colorSpace.get() != colorSpace)
        m_colorSpace = Ref<GraphicsColorSpace>::retain(colorSpace);
}

bool KRRTileTexture::isAlpha() const noexcept
{
    return m_glFormat == kTileTextureAlphaFormat;
}

void KRRTileTexture::invalidateImage()
{
    m_image = QImage();
    m_imageMade = false;
    m_ixImage = nullptr;
}

const QImage& KRRTileTexture::pImage()
{
    if (m_imageMade)
        return m_image;
    m_imageMade = true;
    const int width = int(rectSize().width);
    const int height = int(rectSize().height);
    const bool alpha = isAlpha();
    const qsizetype needed = height > 0 ? qsizetype(m_coreStride) * (height - 1) + width * (alpha ? 1 : 4) : 0;
    if (!m_argbBuffer || width <= 0 || height <= 0 || m_bufferOffset + needed > m_argbBuffer->length()) {
        KRULog(1, alpha ? "image mask create failed" : "image create failed");
        return m_image;
    }
    const auto* bytes = reinterpret_cast<const uchar*>(m_argbBuffer->bytes().constData()) + m_bufferOffset;
    m_image = QImage(bytes, width, height, m_coreStride,
                     alpha ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied);
    return m_image;
}

void KRRTileTexture::drawImageInContext(GraphicsContext& context, float alpha)
{
    const QImage& image = pImage();
    if (image.isNull())
        return;
    KRRDrawTileImage(context, image, Rect::make(Point::zero(), rectSize()), alpha, false);
}

void KRRTileTexture::drawImageInContext(GraphicsContext& context)
{
    const QImage& image = pImage();
    if (image.isNull())
        return;
    KRRDrawTileImage(context, image, Rect::make(Point::zero(), rectSize()), opacity(), false);
}

void KRRTileTexture::drawImageInContext(GraphicsContext& context, Point offset, float scale, const Rect& rect)
{
    const Rect wanted = integralRect(KRRMultiplyRectScalar(rect, scale));
    const Point place = KRRIntegralPoint(KRRMultiplyPointScalar(KRRAddPoints(offset, this->offset()), scale));
    const Rect target = Rect::make(place, rectSize());
    if (!intersectsRect(wanted, target))
        return;
    const QImage& image = pImage();
    if (image.isNull())
        return;
    KRRDrawTileImage(context, image, target, opacity(), true);
}

void KRRDrawTileImage(GraphicsContext& context, const QImage& image, const Rect& place, float alpha, bool flip)
{
    context.saveGState();
    context.setAlpha(alpha);
    if (flip) {
        // Drawn into a flipped (y-down) space, the image's rows would come out upside down;
        // flipping within the rectangle turns them the right way up.
        context.translateCTM(0, place.maxY());
        context.scaleCTM(1, -1);
        context.translateCTM(0, -place.minY());
    }
    if (image.format() == QImage::Format_Alpha8) {
        context.setFillColor(*Color::black());
        context.drawImageMask(place, image);
    } else {
        context.drawImage(place, image);
    }
    context.restoreGState();
}

Ref<FilterImage> KRRTileTexture::ixImageInCanvas(KRRCanvas* canvas)
{
    // Tiles keep their pixels in a client buffer, so the software and the accelerated canvas read
    // the same memory.
    if (!m_ixImage)
        m_ixImage = FilterImage::imageWithBitmap(pImage());
    if (!m_ixImage)
        return nullptr;
    const float scale = canvas ? canvas->viewScale() : 1.0f;
    const Point p = KRRIntegralPoint(KRRMultiplyPointScalar(offset(), scale));
    const float height = m_ixImage->extent().height();
    // Rows mirrored: the bitmap's first row comes to lie at p.y, as in the canvas's pixels.
    return m_ixImage->imageByApplyingTransform({1, 0, 0, -1, p.x, p.y + height});
}
