#include "KRRSharedTile.h"

#include "KRRCanvas.h"
#include "KRRCompositorLayer.h"
#include "KRRRenderable.h"
#include "KRRShadow.h"
#include "KRRShadowUtility.h"
#include "KRRSharedTileAllocation.h"
#include "KRRSharedTileBlock.h"
#include "KRRSharedTilePool.h"
#include "KRRTileTexture.h"

#include "KRUAssert.h"

#include "BitmapContext.h"
#include "Color.h"
#include "GraphicsColor.h"
#include "UserDefaults.h"

#include <cmath>
#include <memory>

TV_DEFINE_CLASS(KRRSharedTile, KRRTile)

bool KRRSharedTile::sharesTiles()
{
    static const bool shares = [] {
        const UserDefaults& defaults = UserDefaults::standard();
        return !defaults.objectForKey(QStringLiteral("KRRShareTiles")) || defaults.boolForKey(QStringLiteral("KRRShareTiles"));
    }();
    return shares;
}

unsigned KRRSharedTile::shareThresholdForDefault(long long stored, unsigned tileSize)
{
    return stored >= 1 && stored <= (long long)tileSize ? unsigned(stored) : 128u;
}

unsigned KRRSharedTile::shareThreshold()
{
    static const unsigned threshold = shareThresholdForDefault(
        UserDefaults::standard().integerForKey(QStringLiteral("KRRShareTilesThreshold")), KRRTile::tileSize());
    return threshold;
}

bool KRRSharedTile::isShareableSize(Size size)
{
    const float threshold = float(shareThreshold());
    return sharesTiles() && std::ceil(size.width) < threshold && std::ceil(size.height) < threshold;
}

Ref<KRRSharedTile> KRRSharedTile::create(KRRCompositorLayer* layer)
{
    return Ref<KRRSharedTile>::adopt(new KRRSharedTile(layer));
}

Ref<KRRSharedTile> KRRSharedTile::create(KRRCompositorLayer* layer, unsigned, unsigned)
{
    Ref<KRRSharedTile> tile = create(layer);
    KRU_CFAIL("don't try to initialize an KRRSharedTile using the fixed tile init method");
    return tile;
}

KRRSharedTile::KRRSharedTile(KRRCompositorLayer* layer)
    : KRRTile(layer)
{
}

KRRSharedTile::~KRRSharedTile()
{
    // The records point into the allocations, which give their rectangles back as they go.
    m_layerInfo.colorData = nullptr;
    m_texture = nullptr;
    m_shadowedAllocation = nullptr;
    freeShadowData();
    freeShadowlessData();
}

KRRSharedTilePool* KRRSharedTile::pool() const
{
    KRRRenderable* owner = renderable();
    return owner && owner->canvas() ? owner->canvas()->sharedTilePool() : nullptr;
}

void KRRSharedTile::setCoordinates(KRRTileCoordinates coordinates)
{
    KRU_ASSERT(coordinates == KRRTileCoordinates{}, "can't set an KRRSharedTile to have coordinates, should never multitile");
    KRRTile::setCoordinates(coordinates);
}

void KRRSharedTile::setArea(const Rect& area)
{
    KRU_ASSERT(isShareableSize(area.size), "can't set an KRRSharedTile to a size that's too big");
    const float m = float(shadowBuffer());
    Rect grown = insetRect(area, -m, -m);
    grown.size.width = std::ceil(grown.size.width);
    grown.size.height = std::ceil(grown.size.height);
    const bool changed = !m_shadowedAllocation || int(grown.width()) != pixelsWide() || int(grown.height()) != pixelsHigh();
    if (!m_shadowedAllocation || changed)
        allocSharedLayer(m_layerInfo, grown, &m_shadowedAllocation);
    if ((!m_shadowlessAllocation || changed) && m_layer && m_layer->hasMixedContent() && m_layer->willUseMixedContent())
        allocSharedLayer(m_shadowlessInfo, grown, &m_shadowlessAllocation);
}

void KRRSharedTile::allocSharedLayer(_KRRLayerInfo& info, const Rect& rect, Ref<KRRSharedTileAllocation>* allocationPtr)
{
    KRU_PARAMETER_ASSERT(allocationPtr);
    KRRSharedTilePool* pool = this->pool();
    KRU_PARAMETER_ASSERT(pool);
    if (!allocationPtr || !pool)
        return;
    const int x = int(rect.minX());
    const int y = int(rect.minY());
    const int w = std::max(int(rect.width()), 0);
    const int h = std::max(int(rect.height()), 0);
    Ref<KRRSharedTileAllocation> old = *allocationPtr;
    *allocationPtr = nullptr;
    if (m_layer && m_layer->isCompletelyInvalid())
        old = nullptr;
    Ref<KRRSharedTileAllocation> fresh = pool->allocate(unsigned(w), unsigned(h), true);
    if (fresh && old)
        fresh->copyFromAllocation(old.get());
    old = nullptr;
    *allocationPtr = fresh;
    info.colorData = fresh ? fresh->data() : nullptr;
    info.alphaData = nullptr;
    info.colorBytesPerRow = fresh ? fresh->bytesPerRow() : 0;
    info.alphaBytesPerRow = 0;
    info.frameMinX = info.clipMinX = x;
    info.frameMaxX = info.clipMaxX = x + w - 1;
    info.frameMinY = info.clipMinY = y;
    info.frameMaxY = info.clipMaxY = y + h - 1;
    info.bitmapType = KRRBitmapTypeColor;
    if (fresh)
        fresh->setLayerInfo(&info);
}

GraphicsContext* KRRSharedTile::shadowedContext()
{
    return m_shadowedAllocation ? m_shadowedAllocation->cgContext() : nullptr;
}

GraphicsContext* KRRSharedTile::shadowlessContext()
{
    if (!m_shadowlessAllocation && m_layer && m_layer->hasMixedContent() && m_layer->willUseMixedContent()) {
        allocSharedLayer(m_shadowlessInfo,
                         Rect::makeXYWH(float(m_layerInfo.frameMinX), float(m_layerInfo.frameMinY), float(pixelsWide()),
                                        float(pixelsHigh())),
                         &m_shadowlessAllocation);
    }
    return m_shadowlessAllocation ? m_shadowlessAllocation->cgContext() : nullptr;
}

void KRRSharedTile::beginningRendering()
{
    KRRSharedTileAllocation* allocation = m_layer && m_layer->renderingMode() == KRRCompositorLayer::ShadowlessPass
        ? m_shadowlessAllocation.get()
        : m_shadowedAllocation.get();
    if (allocation)
        allocation->beginningRendering();
}

void KRRSharedTile::endingRendering()
{
    KRRSharedTileAllocation* allocation = m_layer && m_layer->renderingMode() == KRRCompositorLayer::ShadowlessPass
        ? m_shadowlessAllocation.get()
        : m_shadowedAllocation.get();
    if (allocation)
        allocation->endingRendering();
}

Object* KRRSharedTile::texture()
{
    layerInfo();
    return m_shadowedAllocation.get();
}

Object* KRRSharedTile::shadowTexture()
{
    return shadowInfo() ? m_shadowAllocation.get() : nullptr;
}

Object* KRRSharedTile::shadowlessTexture()
{
    return shadowlessInfo() ? m_shadowlessAllocation.get() : nullptr;
}

void KRRSharedTile::updateTextures()
{
    if (m_shadowedAllocation)
        m_shadowedAllocation->updateTexture();
    if (m_shadowlessAllocation)
        m_shadowlessAllocation->updateTexture();
}

void KRRSharedTile::invalidateTextureImages()
{
    KRRTile::invalidateTextureImages();
    for (KRRSharedTileAllocation* allocation :
         {m_shadowedAllocation.get(), m_shadowlessAllocation.get(), m_shadowAllocation.get()}) {
        if (allocation)
            allocation->invalidateTextureImages();
    }
}

void KRRSharedTile::waitForPendingTextureCommands()
{
    KRRTile::waitForPendingTextureCommands();
    for (KRRSharedTileAllocation* allocation :
         {m_shadowedAllocation.get(), m_shadowlessAllocation.get(), m_shadowAllocation.get()}) {
        if (allocation)
            allocation->waitForPendingTextureCommands();
    }
}

void KRRSharedTile::constructShadowInfo(const KRRShadow& shadow)
{
    if (!m_layer || m_layer->zoomFactor() <= 0)
        return;
    // Without a bitmap there is nothing to cast a shadow from.
    if (!m_shadowedAllocation)
        return;
    const int w = int(m_shadowedAllocation->width());
    const int h = int(m_shadowedAllocation->height());
    const std::uint8_t* source = m_shadowedAllocation->data();
    const int sourceRow = m_shadowedAllocation->bytesPerRow();
    const Color* color = shadow.color().get();
    const bool colored = color && !(color == Color::black().get() || color->isEqual(Color::black().get()));

    freeShadowData();
    KRRSharedTilePool* pool = this->pool();
    KRU_PARAMETER_ASSERT(pool);
    if (!pool)
        return;
    Ref<KRRSharedTileAllocation> mShadowAllocation = pool->allocate(unsigned(w), unsigned(h), colored);
    KRU_PARAMETER_ASSERT(mShadowAllocation);
    if (!mShadowAllocation)
        return;
    m_shadowAllocation = mShadowAllocation;
    m_shadowAllocation->setLayerInfo(&m_shadowInfo);

    std::unique_ptr<std::uint8_t[]> plane;
    std::uint8_t* alpha = nullptr;
    int a = 0;
    if (colored) {
        a = (w + 15) / 16 * 16;
        plane.reset(new std::uint8_t[std::size_t(a) * h]());
        alpha = plane.get();
    } else {
        alpha = m_shadowAllocation->data();
        a = m_shadowAllocation->bytesPerRow();
    }
    blurShadowInto(shadow, source, sourceRow, w, h, alpha, a);
    if (colored) {
        KRRColorizeAlphaBuffer(alpha, a, m_shadowAllocation->data(), m_shadowAllocation->bytesPerRow(), w, h,
                               *KRRCGColorWithNSColor(*color));
        m_shadowInfo.colorData = m_shadowAllocation->data();
        m_shadowInfo.colorBytesPerRow = m_shadowAllocation->bytesPerRow();
        m_shadowInfo.alphaData = nullptr;
        m_shadowInfo.alphaBytesPerRow = 0;
        m_shadowInfo.bitmapType = KRRBitmapTypeColor;
    } else {
        m_shadowInfo.alphaData = alpha;
        m_shadowInfo.alphaBytesPerRow = a;
        m_shadowInfo.colorData = nullptr;
        m_shadowInfo.colorBytesPerRow = 0;
        m_shadowInfo.bitmapType = KRRBitmapTypeAlpha;
    }
    m_shadowInfo.frameMinX = m_layerInfo.frameMinX;
    m_shadowInfo.frameMaxX = m_layerInfo.frameMaxX;
    m_shadowInfo.frameMinY = m_layerInfo.frameMinY;
    m_shadowInfo.frameMaxY = m_layerInfo.frameMaxY;
    m_shadowInfo.fade = 1.0f;
    m_shadowAllocation->updateTexture();
}

void KRRSharedTile::freeShadowData()
{
    m_shadowInfo.colorData = nullptr;
    m_shadowInfo.alphaData = nullptr;
    KRRTile::freeShadowData();
    m_shadowAllocation = nullptr;
}

void KRRSharedTile::freeShadowlessData()
{
    m_shadowlessInfo.colorData = nullptr;
    KRRTile::freeShadowlessData();
    m_shadowlessAllocation = nullptr;
}
