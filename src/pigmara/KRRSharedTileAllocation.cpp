#include "KRRSharedTileAllocation.h"

#include "KRRCanvas.h"
#include "KRRSharedTileBlock.h"
#include "KRRSharedTilePool.h"
#include "KRRTile.h"
#include "KRRTileTexture.h"
#include "KRRUtility.h"

#include "KRUAssert.h"

#include "BitmapContext.h"
#include "FilterImage.h"

#include <algorithm>
#include <cstring>

TV_DEFINE_CLASS(KRRSharedTileAllocation, Object)

Ref<KRRSharedTileAllocation> KRRSharedTileAllocation::create(KRRSharedTilePool* pool, KRRSharedTileBlock* block,
                                                             unsigned x, unsigned y, unsigned width, unsigned height)
{
    return Ref<KRRSharedTileAllocation>::adopt(new KRRSharedTileAllocation(pool, block, x, y, width, height));
}

KRRSharedTileAllocation::KRRSharedTileAllocation(KRRSharedTilePool* pool, KRRSharedTileBlock* block, unsigned x,
                                                 unsigned y, unsigned width, unsigned height)
    : m_pool(Ref<KRRSharedTilePool>::retain(pool))
    , m_block(Ref<KRRSharedTileBlock>::retain(block))
    , m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
{
    KRU_PARAMETER_ASSERT(pool);
    KRU_PARAMETER_ASSERT(block);
    KRU_ASSERT(width > 0 && height > 0, "bogus x, y, width or height");
    KRU_ASSERT(!block || (std::uint64_t(x) + width <= block->width() && std::uint64_t(y) + height <= block->height()),
               "allocation too big");
}

KRRSharedTileAllocation::~KRRSharedTileAllocation()
{
    m_cgImage = QImage();
    if (m_pool)
        m_pool->releaseAllocation(this);
}

int KRRSharedTileAllocation::bytesPerRow() const
{
    return m_block ? m_block->bytesPerRow() : 0;
}

std::uint8_t* KRRSharedTileAllocation::data() const
{
    if (!m_block)
        return nullptr;
    return m_block->data() + std::size_t(m_y) * std::size_t(m_block->bytesPerRow())
        + std::size_t(m_x) * (m_block->isColor() ? 4u : 1u);
}

BitmapContext* KRRSharedTileAllocation::cgContext() const
{
    return m_block ? m_block->cgContext() : nullptr;
}

void KRRSharedTileAllocation::beginningRendering()
{
    BitmapContext* context = cgContext();
    if (!context)
        return;
    m_depth = context->gStateDepth();
    context->saveGState();
    // The context counts rows from the block's bottom; the allocation's y counts from its top.
    const Rect r = KRRFlipRect(Rect::makeXYWH(float(m_x), float(m_y), float(m_width), float(m_height)),
                               Rect::makeXYWH(0, 0, float(m_block->width()), float(m_block->height())));
    context->clipToRect(r);
    context->translateCTM(r.minX(), r.minY());
}

void KRRSharedTileAllocation::endingRendering()
{
    BitmapContext* context = cgContext();
    if (!context)
        return;
    while (context->gStateDepth() > m_depth)
        context->restoreGState();
}

void KRRSharedTileAllocation::updateTexture()
{
    if (m_block)
        m_block->updateTextureForAllocation(this);
}

void KRRSharedTileAllocation::invalidateTextureImages()
{
    m_cgImage = QImage();
    if (m_block)
        m_block->invalidateImage();
}

void KRRSharedTileAllocation::waitForPendingTextureCommands()
{
    if (m_block)
        m_block->waitForPendingTextureCommands();
}

void KRRSharedTileAllocation::copyFromAllocation(const KRRSharedTileAllocation* oldAllocation)
{
    KRU_PARAMETER_ASSERT(oldAllocation);
    if (!oldAllocation || !m_block)
        return;
    const unsigned rows = std::min(m_height, oldAllocation->height());
    const std::size_t bytes = std::size_t(std::min(m_width, oldAllocation->width())) * (m_block->isColor() ? 4u : 1u);
    const std::uint8_t* from = oldAllocation->data();
    std::uint8_t* to = data();
    for (unsigned row = 0; row < rows; ++row)
        std::memmove(to + std::size_t(row) * bytesPerRow(), from + std::size_t(row) * oldAllocation->bytesPerRow(),
                     bytes);
}

Point KRRSharedTileAllocation::offset() const
{
    if (!m_layerInfo)
        return Point::zero();
    KRRCanvas* canvas = m_pool ? m_pool->canvas() : nullptr;
    const float scale = canvas ? canvas->viewScale() : 1.0f;
    return Point::make(float(m_layerInfo->clipMinX) / scale, float(m_layerInfo->clipMinY) / scale);
}

void KRRSharedTileAllocation::drawAtOffset(Point, float scale, float, bool)
{
    _KRRLayerInfo* mLayerInfo = m_layerInfo;
    KRU_PARAMETER_ASSERT(mLayerInfo);
    if (!mLayerInfo || !m_block)
        return;
    KRRTileTexture* texture = m_block->texture();
    if (!texture)
        return;
    const Point p = KRRMultiplyPointScalar(
        Point::make(float(mLayerInfo->clipMinX) - float(m_x), float(mLayerInfo->clipMinY) - float(m_y)), scale);
    texture->drawSubrect(Rect::makeXYWH(float(m_x), float(m_y), float(m_width), float(m_height)), p, scale,
                         mLayerInfo->fade);
}

const QImage& KRRSharedTileAllocation::image()
{
    if (m_cgImage.isNull() && m_block) {
        const QImage& whole = m_block->cgImage();
        // A view of the rectangle within the block's memory, not a copy.
        m_cgImage = QImage(whole.constBits() + std::size_t(m_y) * whole.bytesPerLine()
                               + std::size_t(m_x) * (m_block->isColor() ? 4u : 1u),
                           int(m_width), int(m_height), whole.bytesPerLine(), whole.format());
    }
    return m_cgImage;
}

void KRRSharedTileAllocation::drawImageInContext(GraphicsContext& context)
{
    if (!m_layerInfo)
        return;
    drawImageInContext(context, m_layerInfo->fade);
}

void KRRSharedTileAllocation::drawImageInContext(GraphicsContext& context, float alpha)
{
    if (!m_layerInfo || image().isNull())
        return;
    KRRDrawTileImage(context, image(), Rect::make(Point::zero(), rectSize()), alpha, false);
}

void KRRSharedTileAllocation::drawImageInContext(GraphicsContext& context, Point offset, float scale,
                                                 const Rect& rect)
{
    if (!m_layerInfo)
        return;
    const Rect wanted = integralRect(KRRMultiplyRectScalar(rect, scale));
    const Point place = KRRIntegralPoint(KRRMultiplyPointScalar(KRRAddPoints(offset, this->offset()), scale));
    const Rect target = Rect::make(place, rectSize());
    if (!intersectsRect(wanted, target) || image().isNull())
        return;
    KRRDrawTileImage(context, image(), target, m_layerInfo->fade, true);
}

Ref<FilterImage> KRRSharedTileAllocation::ixImageInCanvas(KRRCanvas*)
{
    _KRRLayerInfo* mLayerInfo = m_layerInfo;
    KRU_PARAMETER_ASSERT(mLayerInfo);
    if (!mLayerInfo)
        return nullptr;
    Ref<FilterImage> blockImage = m_block->ixImage();
    if (!blockImage)
        return nullptr;
    // The clip origin is in pixels already: no view scale here.
    const Rect part = Rect::makeXYWH(float(m_x), float(m_y), float(m_width), float(m_height));
    return blockImage->imageByCroppingToRect(part)->imageByApplyingTransform(
        AffineTransform::translation(float(mLayerInfo->clipMinX) - float(m_x), float(mLayerInfo->clipMinY) - float(m_y)));
}
