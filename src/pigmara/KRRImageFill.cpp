#include "KRRImageFill.h"

#include "KRRBitmapRenderer.h"
#include "KRRBitmapRenderingQualityInfo.h"
#include "KRRCanvas.h"
#include "KRRCOWAffineTransform.h"
#include "KRRDummyImageRenderer.h"
#include "KRRImageRepRenderer.h"
#include "KRRPDFRenderer.h"
#include "KRRShape.h"
#include "KRRUtility.h"

#include "KRUAssert.h"

#include "BezierPath.h"
#include "BezierPathDrawing.h"
#include "Color.h"
#include "GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <memory>

TV_DEFINE_CLASS(KRRImageFill, Object)

namespace {

/// A mega tile holds as many copies of a small bitmap as fit within this many pixels a side.
constexpr float kImageFillMegaTileSide = 64;

} // namespace

KRRImageFill::KRRImageFill() = default;

KRRImageFill::~KRRImageFill()
{
    if (m_renderer)
        m_renderer->setOwner(nullptr);
}

Ref<KRRImageFill> KRRImageFill::make()
{
    return Ref<KRRImageFill>::adopt(new KRRImageFill);
}

Ref<KRRImageFill> KRRImageFill::imageFillWithImageRenderer(KRRImageRenderer* renderer)
{
    Ref<KRRImageFill> fill = make();
    fill->setRenderer(renderer);
    return fill;
}

Ref<KRRImageFill> KRRImageFill::imageFillWithImageRef(const QImage& image)
{
    return imageFillWithImageRenderer(KRRBitmapRenderer::imageRendererWithImageRef(image).get());
}

Ref<KRRImageFill> KRRImageFill::imageFillWithPDFRef(PDFDocument* document)
{
    return imageFillWithImageRenderer(KRRPDFRenderer::imageRendererWithPDFRef(document).get());
}

Ref<KRRImageFill> KRRImageFill::imageFillWithImageRep(BitmapImageRep* rep)
{
    return imageFillWithImageRenderer(KRRImageRepRenderer::imageRendererWithImageRep(rep).get());
}

Ref<KRRImageFill> KRRImageFill::imageFillWithMissingImageOfSize(Size size)
{
    return imageFillWithImageRenderer(KRRDummyImageRenderer::missingImageRendererWithSize(size).get());
}

Ref<KRRImageFill> KRRImageFill::imageFillWithBrokenImageOfSize(Size size)
{
    return imageFillWithImageRenderer(KRRDummyImageRenderer::brokenImageRendererWithSize(size).get());
}

void KRRImageFill::setRenderer(KRRImageRenderer* renderer)
{
    if (m_renderer && m_renderer.get() != renderer)
        m_renderer->setOwner(nullptr);
    m_renderer = Ref<KRRImageRenderer>::retain(renderer);
    m_megaTileRenderer = nullptr;
    if (m_renderer)
        m_renderer->setOwner(this);
}

KRRImageRenderer* KRRImageFill::renderer()
{
    if (m_technique == KRRImageFillTechniqueTile)
        if (KRRBitmapRenderer* mega = _megaTileRenderer())
            return mega;
    return m_renderer.get();
}

KRRCanvas* KRRImageFill::canvas() const
{
    return m_owner ? m_owner->canvas() : nullptr;
}

bool KRRImageFill::shouldAntialias() const
{
    return m_owner ? !m_owner->isAxisAligned() : true;
}

void KRRImageFill::setDynamicallyTransforming(bool transforming)
{
    if (KRRImageRenderer* current = renderer())
        current->setDynamicallyTransforming(transforming);
}

void KRRImageFill::paintShape(KRRShape& shape)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    if (shape.canvas() && shape.canvas()->rendersBlackAndWhite()) {
        if (BezierPath* path = shape.transformedPath()) {
            KRRSetColor(*Color::white());
            fillBezierPath(*path);
        }
        return;
    }
    context->saveGState();
    shape.clip();
    const Size size = transformForShape(shape);
    paintRect(Rect::make(Point::zero(), size));
    context->restoreGState();
}

Size KRRImageFill::transformForShape(KRRShape& shape)
{
    AffineTransform placement = shape.transform()->transformStruct();
    if (shape.flipsFill())
        placement = concat(concat(AffineTransform::scale(1, -1), AffineTransform::translation(0, shape.naturalSize().height)),
                           placement);
    if (GraphicsContext* context = GraphicsContext::current())
        context->concatCTM(placement);
    return shape.naturalSize();
}

Point KRRImageFill::_errorForPoint(Point point, const GraphicsContext& context)
{
    const AffineTransform m = context.ctm();
    const double x = double(m.m11) * point.x + double(m.m21) * point.y + m.tX;
    const double y = double(m.m12) * point.x + double(m.m22) * point.y + m.tY;
    float ex = float(x - double(KRRRound(float(x))));
    float ey = float(y - double(KRRRound(float(y))));
    if (m.m11 < 0)
        ex = -ex;
    if (m.m22 < 0)
        ey = -ey;
    return {ex, ey};
}

void KRRImageFill::paintRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !m_renderer)
        return;
    KRRImageRenderer* drawing = renderer();
    const Size natural = m_renderer->naturalSize();
    const float x = rect.minX(), y = rect.minY(), w = rect.width(), h = rect.height();
    context->saveGState();
    switch (m_technique) {
    case KRRImageFillTechniqueStretch:
        context->translateCTM(x, y);
        context->translateCTM(0, h);
        context->scaleCTM(1, -1);
        context->translateCTM(-x, -y);
        drawing->drawInRect(rect);
        break;
    case KRRImageFillTechniqueTile:
        _paintTiledFillInRect(rect);
        break;
    case KRRImageFillTechniqueScaleToFill:
    case KRRImageFillTechniqueScaleToFit: {
        float drawnWidth = natural.width, drawnHeight = natural.height, left = x, top = y;
        if (natural.width > 0 && natural.height > 0) {
            const float sx = w / natural.width, sy = h / natural.height;
            const bool fill = m_technique == KRRImageFillTechniqueScaleToFill;
            const bool bySy = fill ? sx < sy : sx > sy;
            const float scale = bySy ? sy : sx;
            drawnWidth = scale * natural.width;
            drawnHeight = scale * natural.height;
            if (bySy)
                left = x + (w - drawnWidth) / 2;
            else
                top = y + (h - drawnHeight) / 2;
        }
        context->clipToRect(rect);
        context->translateCTM(0, drawnHeight);
        context->scaleCTM(1, -1);
        drawing->drawInRect(Rect::makeXYWH(left, -top, drawnWidth, drawnHeight));
        break;
    }
    case KRRImageFillTechniqueNatural: {
        const float left = x + (w - natural.width) / 2, top = y + (h - natural.height) / 2;
        context->clipToRect(rect);
        context->translateCTM(0, natural.height);
        context->scaleCTM(1, -1);
        const Point error = _errorForPoint({left, -top}, *context);
        drawing->drawInRect(Rect::makeXYWH(left - error.x, -top - error.y, natural.width, natural.height));
        break;
    }
    default:
        break;
    }
    context->restoreGState();
}

void KRRImageFill::_paintTiledFillInRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    KRRImageRenderer* tile = renderer();
    if (!context || !tile)
        return;
    const Size size = tile->naturalSize();
    // A tile without extent would repeat without end in one place.
    if (!(size.width > 0 && size.height > 0))
        return;
    if (canvas() && canvas()->renderingDestination() == KRRRenderingDestinationNonScreen)
        tile->cacheState();
    const std::optional<AffineTransform> base = invert(context->baseTransform());
    auto pattern = std::make_shared<TilingPattern>();
    pattern->bounds = Rect::make(Point::zero(), size);
    pattern->matrix = base ? concat(context->ctm(), *base) : context->ctm();
    pattern->xStep = size.width;
    pattern->yStep = size.height;
    Ref<KRRImageFill> self = Ref<KRRImageFill>::retain(this);
    pattern->draw = [self](GraphicsContext& cell) {
        KRRImageRenderer* current = self->renderer();
        if (!current)
            return;
        cell.translateCTM(0, current->naturalSize().height);
        cell.scaleCTM(1, -1);
        cell.setShouldAntialias(false);
        cell.setInterpolationQuality(InterpolationQuality::High);
        current->drawTileInContext(cell);
    };
    context->saveGState();
    context->setFillPattern(pattern);
    context->fillRect(rect);
    context->restoreGState();
}

KRRBitmapRenderer* KRRImageFill::_megaTileRenderer()
{
    auto* bitmap = dynamic_cast<KRRBitmapRenderer*>(m_renderer.get());
    if (!bitmap)
        return nullptr;
    const Size size = bitmap->naturalSize();
    if (size.width >= kImageFillMegaTileSide || size.height >= kImageFillMegaTileSide || m_megaTileRenderer)
        return m_megaTileRenderer.get();
    // An image without extent has no copies to gather.
    if (!(size.width > 0 && size.height > 0))
        return nullptr;
    const float across = std::floor(kImageFillMegaTileSide / size.width);
    const float down = std::floor(kImageFillMegaTileSide / size.height);
    const int wide = int(size.width * across);
    const int high = int(size.height * down);
    QImage image(wide, high, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        auto pattern = std::make_shared<TilingPattern>();
        pattern->bounds = Rect::make(Point::zero(), size);
        pattern->xStep = size.width;
        pattern->yStep = size.height;
        Ref<KRRBitmapRenderer> source = Ref<KRRBitmapRenderer>::retain(bitmap);
        pattern->draw = [source](GraphicsContext& cell) {
            cell.setShouldAntialias(false);
            cell.setInterpolationQuality(InterpolationQuality::High);
            source->drawTileInContext(cell);
        };
        context->setFillPattern(pattern);
        context->fillRect(Rect::makeXYWH(0, 0, float(wide), float(high)));
        context->flush();
    }
    m_megaTileRenderer = KRRBitmapRenderer::imageRendererWithImageRef(image);
    if (m_megaTileRenderer)
        m_megaTileRenderer->setOwner(this);
    return m_megaTileRenderer.get();
}

bool KRRImageFill::isOpaque() const
{
    if (m_technique != KRRImageFillTechniqueStretch && m_technique != KRRImageFillTechniqueTile
        && m_technique != KRRImageFillTechniqueScaleToFill)
        return false;
    return m_renderer && m_renderer->respondsToHasAlpha() && !m_renderer->hasAlpha();
}

void KRRImageFill::addToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info, Size size)
{
    KRRImageRenderer* current = renderer();
    if (!current)
        return;
    auto* bitmap = dynamic_cast<KRRBitmapRenderer*>(current);
    KRU_ASSERT(bitmap, "Bad renderer class");
    const Size natural = current->naturalSize();
    switch (m_technique) {
    case KRRImageFillTechniqueNatural:
    case KRRImageFillTechniqueTile:
        if (bitmap)
            info.addRenderer(*bitmap);
        else
            info.addRenderer(*current, natural);
        break;
    case KRRImageFillTechniqueStretch:
        info.addRenderer(*current, size);
        break;
    case KRRImageFillTechniqueScaleToFill:
    case KRRImageFillTechniqueScaleToFit: {
        if (!(natural.width > 0 && natural.height > 0)) {
            info.addRenderer(*current, natural);
            break;
        }
        const float sx = size.width / natural.width, sy = size.height / natural.height;
        const float scale = m_technique == KRRImageFillTechniqueScaleToFill ? std::max(sx, sy) : std::min(sx, sy);
        info.addRenderer(*current, {natural.width * scale, natural.height * scale});
        break;
    }
    default:
        break;
    }
}

void KRRImageFill::addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info, KRRShape& shape)
{
    if (!dynamic_cast<KRRBitmapRenderer*>(renderer()))
        return;
    GraphicsContext* context = GraphicsContext::current();
    if (context)
        context->saveGState();
    const Size size = transformForShape(shape);
    addToRenderingQualityInfo(info, size);
    if (context)
        context->restoreGState();
}

void KRRImageFill::addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info, Size size,
                                                    const AffineTransform& transform)
{
    if (!dynamic_cast<KRRBitmapRenderer*>(renderer()))
        return;
    GraphicsContext* context = GraphicsContext::current();
    if (context) {
        context->saveGState();
        context->concatCTM(transform);
    }
    addToRenderingQualityInfo(info, size);
    if (context)
        context->restoreGState();
}

void KRRImageFill::drawSwatchInRect(const Rect& rect)
{
    if (KRRImageRenderer* current = renderer())
        current->drawInRect(rect);
}
