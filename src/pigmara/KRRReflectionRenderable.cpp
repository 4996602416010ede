#include "KRRReflectionRenderable.h"

#include "KRRBitmapRenderer.h"
#include "KRRCOWAffineTransform.h"
#include "KRRUtility.h"

#include "KRUGraphicsContextSetUp.h"

#include "GraphicsContext.h"

#include <cmath>
#include <cstdint>

namespace {

/// The share of the object's height that is mirrored, and the most that is, in canvas units.
constexpr float kReflectionBandFraction = 0.4f;
constexpr float kReflectionBandMaximum = 120.0f;
/// How fast the mirror image fades away from the object.
constexpr float kReflectionFadeExponent = 1.8f;

} // namespace

TV_DEFINE_CLASS(KRRReflectionRenderable, KRRRenderable)

KRRReflectionRenderable::KRRReflectionRenderable() = default;

KRRReflectionRenderable::~KRRReflectionRenderable() = default;

Ref<KRRReflectionRenderable> KRRReflectionRenderable::create()
{
    return Ref<KRRReflectionRenderable>::adopt(new KRRReflectionRenderable);
}

void KRRReflectionRenderable::setRenderableToReflect(KRRRenderable* renderable)
{
    autoErase();
    m_reflectedRenderable = Ref<KRRRenderable>::retain(renderable);
    setNaturalSize(_sustainBounds().size);
    updateOffset();
    _freeImageResources();
    autoInvalidate();
}

void KRRReflectionRenderable::setStartOpacity(float opacity)
{
    m_startOpacity = opacity;
    autoInvalidate();
}

void KRRReflectionRenderable::updateOffset()
{
    if (!m_reflectedRenderable)
        return;
    const Rect e = m_reflectedRenderable->effectedBounds();
    offsetTo(Point{e.minX(), e.minY() + e.height() + 1.0f});
}

void KRRReflectionRenderable::invalidate()
{
    KRRRenderable::invalidate();
    setNaturalSize(_sustainBounds().size);
    _freeImageResources();
}

void KRRReflectionRenderable::viewScaleDidChange()
{
    if (m_reflectedRenderable)
        m_reflectedRenderable->viewScaleDidChange();
    updateOffset();
    KRRRenderable::viewScaleDidChange();
    setNaturalSize(_sustainBounds().size);
    _freeImageResources();
}

Rect KRRReflectionRenderable::_sustainBounds() const
{
    if (!m_reflectedRenderable)
        return Rect::zero();
    const Rect e = m_reflectedRenderable->effectedBounds();
    Rect band;
    Rect rest;
    divideRect(e, &band, &rest, std::min(e.height() * kReflectionBandFraction, kReflectionBandMaximum),
               RectEdge::MaxY);
    return band;
}

QImage KRRReflectionRenderable::_reflectedImageRef()
{
    if (!m_image.isNull() || !m_reflectedRenderable)
        return m_image;
    const Rect band = _sustainBounds();
    const float s = viewScale();
    const Rect d = KRRIntegralRect(KRRMultiplyRectScalar(band, s));
    const int w = int(d.width());
    const int h = int(d.height());
    if (w <= 0 || h <= 0)
        return {};

    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        Ref<GraphicsContext> bitmap = GraphicsContext::makeForImage(&image);
        const KRUNSGraphicsContextState state = KRUSetUpNSGraphicsContextForCGContext(bitmap.get());
        // Applied to a canvas point: scale to pixels, move the band to the origin, then mirror so
        // that the band's top lands on the first row in memory and the object's bottom on the last.
        bitmap->translateCTM(0, float(h));
        bitmap->scaleCTM(1, -1);
        bitmap->translateCTM(-d.minX(), -d.minY());
        bitmap->scaleCTM(s, s);
        m_reflectedRenderable->renderIntoContext(*bitmap);
        KRUTearDownNSGraphicsContextWithState(state);
    }

    // The fade scales all four bytes of each premultiplied word, so colour stays within alpha.
    for (int row = 0; row < h; ++row) {
        const float t = h == 1 ? 0.0f : float(row) / float(h - 1);
        const float factor = float(std::pow(t, kReflectionFadeExponent)) * m_startOpacity;
        auto* pixel = reinterpret_cast<std::uint32_t*>(image.scanLine(row));
        for (int x = 0; x < w; ++x) {
            std::uint32_t faded = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const auto channel = float((pixel[x] >> shift) & 0xFFu);
                faded |= std::uint32_t(channel * factor) << shift;
            }
            pixel[x] = faded;
        }
    }
    m_image = image;
    return m_image;
}

void KRRReflectionRenderable::_freeImageResources()
{
    m_image = QImage();
    m_renderer = nullptr;
}

void KRRReflectionRenderable::renderIntoContext(GraphicsContext& context)
{
    context.saveGState();
    context.concatCTM(transform()->transformStruct());
    const float s = viewScale();
    const Rect r = KRRMultiplyRectScalar(KRRIntegralRect(KRRMultiplyRectScalar(naturalBounds(), s)), 1.0f / s);
    if (!m_renderer) {
        const QImage image = _reflectedImageRef();
        if (!image.isNull())
            m_renderer = KRRBitmapRenderer::imageRendererWithImageRef(image);
    }
    if (m_renderer)
        m_renderer->drawInRect(r);
    context.restoreGState();
}
