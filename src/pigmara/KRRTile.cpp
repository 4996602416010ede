#include "KRRTile.h"

#include "KRRCanvas.h"
#include "KRRCompositorLayer.h"
#include "KRRRenderable.h"
#include "KRRShadow.h"
#include "KRRShadowOnlyShape.h"
#include "KRRShadowUtility.h"
#include "KRRTileTexture.h"
#include "KRRUtility.h"

#include "BitmapContext.h"
#include "Color.h"
#include "Data.h"
#include "GraphicsColor.h"
#include "ImageOps.h"
#include "UserDefaults.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>

TV_DEFINE_CLASS(KRRTile, Object)

namespace {

int krrTileRoundUp(int value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

/// The pixels an info describes wrapped as data, without copying or owning them.
Ref<Data> krrTileWrap(const std::uint8_t* bytes, int rowBytes, int rows)
{
    return Data::make(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(rowBytes) * rows));
}

bool krrTileIsBlack(const Color& color)
{
    if (&color == Color::black().get())
        return true;
    return color.isEqual(Color::black().get());
}

} // namespace

unsigned KRRTile::tileSizeForDefault(long long stored)
{
    return stored >= 1 && stored <= 2048 ? unsigned(stored) : 1024u;
}

unsigned KRRTile::tileSize()
{
    static const unsigned size =
        tileSizeForDefault(UserDefaults::standard().integerForKey(QStringLiteral("PigmaraTileSize")));
    return size;
}

Ref<KRRTile> KRRTile::create(KRRCompositorLayer* layer)
{
    return Ref<KRRTile>::adopt(new KRRTile(layer));
}

Ref<KRRTile> KRRTile::create(KRRCompositorLayer* layer, unsigned width, unsigned height)
{
    Ref<KRRTile> tile = create(layer);
    const float m = float(tile->shadowBuffer());
    tile->m_colorBufferRows = tile->allocLayer(tile->m_layerInfo, tile->m_colorBuffer,
                     Rect::makeXYWH(-m, -m, float(width) + 2 * m, float(height) + 2 * m), &tile->m_cgContext);
    return tile;
}

KRRTile::KRRTile(KRRCompositorLayer* layer)
    : m_layer(layer)
{
}

KRRTile::~KRRTile()
{
    // Textures read the buffers in place: they go first. A shared tile has released its
    // allocations before this runs, and owns none of these buffers.
    releaseTexture(m_shadowTexture);
    releaseShadowBuffers();
    releaseTexture(m_shadowlessTexture);
    m_shadowlessCGContext = nullptr;
    releaseTexture(m_texture);
    m_cgContext = nullptr;
}

KRRRenderable* KRRTile::renderable() const
{
    return m_layer ? m_layer->renderable() : nullptr;
}

KRXSessionContext* KRRTile::session() const
{
    KRRRenderable* owner = renderable();
    return owner && owner->canvas() ? owner->canvas()->sessionContext() : nullptr;
}

int KRRTile::shadowBuffer() const
{
    return m_layer ? m_layer->shadowBuffer() : 1;
}

void KRRTile::releaseTexture(Ref<KRRTileTexture>& slot)
{
    if (!slot)
        return;
    slot->waitForPendingTextureCommands();
    slot = nullptr;
}

int KRRTile::allocLayer(_KRRLayerInfo& info, std::unique_ptr<std::uint8_t[]>& buffer, const Rect& rect,
                         Ref<BitmapContext>* context)
{
    const int x = int(rect.minX());
    const int y = int(rect.minY());
    const int w = std::max(int(rect.width()), 0);
    const int h = std::max(int(rect.height()), 0);
    const int rowBytes = krrTileRoundUp(w * 4, 16);
    // One spare row, zero-filled like the rest.
    std::unique_ptr<std::uint8_t[]> fresh(new std::uint8_t[std::size_t(rowBytes) * std::size_t(h + 1)]());
    if (buffer) {
        const int oldRows = info.frameMaxY - info.frameMinY + 1;
        const int oldWidth = info.frameMaxX - info.frameMinX + 1;
        const int rows = std::min(oldRows, h);
        const std::size_t bytes = std::size_t(std::max(std::min(oldWidth, w), 0)) * 4;
        for (int row = 0; row < rows; ++row)
            std::memcpy(fresh.get() + std::size_t(row) * rowBytes,
                        buffer.get() + std::size_t(row) * info.colorBytesPerRow, bytes);
    }
    if (context)
        *context = nullptr; // the old context draws into the old buffer
    buffer = std::move(fresh);
    info.colorData = buffer.get();
    info.alphaData = nullptr;
    info.colorBytesPerRow = rowBytes;
    info.alphaBytesPerRow = 0;
    info.bitmapType = KRRBitmapTypeColor;
    info.frameMinX = info.clipMinX = x;
    info.frameMaxX = info.clipMaxX = x + w - 1;
    info.frameMinY = info.clipMinY = y;
    info.frameMaxY = info.clipMaxY = y + h - 1;
    if (context && w > 0 && h > 0) {
        *context = BitmapContext::make(buffer.get(), w, h, rowBytes, BitmapContext::Format::PremultipliedARGB32);
        if (*context)
            (*context)->setShouldSmoothFonts(false);
    }
    return h + 1;
}

void KRRTile::setArea(const Rect& area)
{
    const float m = float(shadowBuffer());
    Rect grown = insetRect(area, -m, -m);
    grown.size.width = std::ceil(grown.size.width);
    grown.size.height = std::ceil(grown.size.height);
    const bool sizeChanged = int(grown.width()) != pixelsWide() || int(grown.height()) != pixelsHigh();
    if (!m_colorBuffer || sizeChanged) {
        releaseTexture(m_texture);
        m_colorBufferRows = allocLayer(m_layerInfo, m_colorBuffer, grown, &m_cgContext);
    }
    if (m_layer && m_layer->hasMixedContent() && m_layer->willUseMixedContent()
        && (!m_shadowlessBuffer || sizeChanged)) {
        releaseTexture(m_shadowlessTexture);
        allocLayer(m_shadowlessInfo, m_shadowlessBuffer, grown, &m_shadowlessCGContext);
    }
}

void KRRTile::offsetTo(Point point)
{
    const int m = shadowBuffer();
    const auto move = [&](_KRRLayerInfo& info) {
        const int width = info.frameMaxX - info.frameMinX;
        const int height = info.frameMaxY - info.frameMinY;
        info.frameMinX = int(point.x) - m;
        info.frameMinY = int(point.y) - m;
        info.frameMaxX = info.frameMinX + width;
        info.frameMaxY = info.frameMinY + height;
    };
    move(m_layerInfo);
    move(m_shadowlessInfo);
}

GraphicsContext* KRRTile::shadowedContext()
{
    return m_cgContext.get();
}

GraphicsContext* KRRTile::shadowlessContext()
{
    if (!m_shadowlessCGContext && m_layer && m_layer->hasMixedContent() && m_layer->willUseMixedContent()) {
        allocLayer(m_shadowlessInfo, m_shadowlessBuffer,
                   Rect::makeXYWH(float(m_layerInfo.frameMinX), float(m_layerInfo.frameMinY), float(pixelsWide()),
                                  float(pixelsHigh())),
                   &m_shadowlessCGContext);
    }
    return m_shadowlessCGContext.get();
}

void KRRTile::refreshClipAndFade(_KRRLayerInfo& info) const
{
    const int bits = m_layer ? m_layer->shadowClipForCoordinates(m_coords) : 0;
    const int m = shadowBuffer();
    info.clipMinY = info.frameMinY + ((bits & KRRTileEdgeMinY) ? m : 0);
    info.clipMaxY = info.frameMaxY - ((bits & KRRTileEdgeMaxY) ? m : 0);
    info.clipMinX = info.frameMinX + ((bits & KRRTileEdgeMinX) ? m : 0);
    info.clipMaxX = info.frameMaxX - ((bits & KRRTileEdgeMaxX) ? m : 0);
    KRRRenderable* owner = renderable();
    info.fade = owner ? owner->opacityForCompositorLayer() : 1.0f;
}

_KRRLayerInfo* KRRTile::layerInfo()
{
    refreshClipAndFade(m_layerInfo);
    return &m_layerInfo;
}

_KRRLayerInfo* KRRTile::shadowlessInfo()
{
    if (!m_layer || !m_layer->hasMixedContent() || !m_layer->willUseMixedContent())
        return nullptr;
    refreshClipAndFade(m_shadowlessInfo);
    return &m_shadowlessInfo;
}

_KRRLayerInfo* KRRTile::shadowInfo()
{
    KRRRenderable* owner = renderable();
    KRRShadow* shadow = owner ? owner->shadow() : nullptr;
    if (!shadow || !shadow->enabled())
        return nullptr;
    const float z = m_layer->zoomFactor();
    Point vector;
    KRROriginRotate(shadow->offset(), shadow->angle() * float(M_PI / 180.0), &vector);
    const int dx = int(z * vector.x);
    const int dy = int(z * vector.y);
    const int width = m_layerInfo.frameMaxX - m_layerInfo.frameMinX;
    const int height = m_layerInfo.frameMaxY - m_layerInfo.frameMinY;
    m_shadowInfo.frameMinX = m_layerInfo.frameMinX + dx;
    m_shadowInfo.frameMinY = m_layerInfo.frameMinY + dy;
    m_shadowInfo.frameMaxX = m_shadowInfo.frameMinX + width;
    m_shadowInfo.frameMaxY = m_shadowInfo.frameMinY + height;
    refreshClipAndFade(m_shadowInfo);

    auto* shadowOnly = dynamic_cast<KRRShadowOnlyShape*>(owner);
    KRRCanvas* canvas = owner->canvas();
    if (shadowOnly && canvas && canvas->isAccelerated()) {
        int ex = 0;
        int ey = 0;
        shadowOnly->farEdges(&ex, &ey);
        const unsigned clip = shadowOnly->absoluteClip();
        if (clip & KRRTileEdgeMinY)
            m_shadowInfo.clipMinY = ey;
        if (clip & KRRTileEdgeMinX)
            m_shadowInfo.clipMinX = ex;
        if (clip & KRRTileEdgeMaxX)
            m_shadowInfo.clipMaxX = ex - 1;
    }
    return &m_shadowInfo;
}

void KRRTile::buildShadow(const KRRShadow* shadow)
{
    if (shadow && shadow->enabled())
        constructShadowInfo(*shadow);
    else
        freeShadowData();
}

int KRRTile::zoomedShadowRadius(const KRRShadow& shadow) const
{
    const float z = m_layer->zoomFactor();
    int r = shadow.radius();
    KRRRenderable* owner = renderable();
    if (owner && owner->canvas() && owner->canvas()->scaleShadowsWhenZooming())
        r = int(std::ceil(z * float(r)));
    return r;
}

bool KRRTile::blurShadowInto(const KRRShadow& shadow, const std::uint8_t* source, int sourceRowBytes, int width,
                             int height, std::uint8_t* alpha, int alphaRowBytes) const
{
    const int r = zoomedShadowRadius(shadow);
    const int k = 2 * r - 1;
    if (k <= 0) {
        KRRExtractAlphaChannel(source, sourceRowBytes, alpha, alphaRowBytes, width, height);
        KRRSetAlphaBufferOpacity(alpha, alphaRowBytes, width, height, shadow.opacity());
        return true;
    }
    std::unique_ptr<std::uint8_t[]> scratch(new std::uint8_t[std::size_t(alphaRowBytes) * height]());
    KRRExtractAlphaChannel(source, sourceRowBytes, scratch.get(), alphaRowBytes, width, height);
    const PlanarBuffer8 from{scratch.get(), width, height, alphaRowBytes};
    const PlanarBuffer8 to{alpha, width, height, alphaRowBytes};
    if (r <= 64 && pixelsWide() >= 800 && pixelsHigh() >= 800) {
        ImageOps::tentConvolvePlanar8(from, to, k, k, ImageOps::Edge::Background, 0);
        KRRSetAlphaBufferOpacity(alpha, alphaRowBytes, width, height, shadow.opacity());
        return true;
    }
    ImageOps::tentBlurPlanar8WithOpacity(from, to, k, shadow.opacity());
    return true;
}

void KRRTile::constructShadowInfo(const KRRShadow& shadow)
{
    if (!m_layer || m_layer->zoomFactor() <= 0 || !m_colorBuffer)
        return;
    const int w = pixelsWide();
    const int h = pixelsHigh();
    const bool convolve = zoomedShadowRadius(shadow) <= 64 && w >= 800 && h >= 800;
    int a = krrTileRoundUp(w, 16);
    if ((a / 16) % 2 == 0)
        a += 16;
    if (!convolve)
        a += 4;
    std::unique_ptr<std::uint8_t[]> plane(new std::uint8_t[std::size_t(a) * h]());
    blurShadowInto(shadow, m_layerInfo.colorData, m_layerInfo.colorBytesPerRow, w, h, plane.get(), a);

    freeShadowData();
    const Color* color = shadow.color().get();
    if (color && !krrTileIsBlack(*color)) {
        int c = 4 * a;
        if (c % 32 == 0)
            c += 16;
        std::unique_ptr<std::uint8_t[]> colored(new std::uint8_t[std::size_t(c) * h]());
        KRRColorizeAlphaBuffer(plane.get(), a, colored.get(), c, w, h, *KRRCGColorWithNSColor(*color));
        m_shadowColorBuffer = std::move(colored);
        m_shadowInfo.colorData = m_shadowColorBuffer.get();
        m_shadowInfo.colorBytesPerRow = c;
        m_shadowInfo.alphaData = nullptr;
        m_shadowInfo.alphaBytesPerRow = 0;
        m_shadowInfo.bitmapType = KRRBitmapTypeColor;
    } else {
        m_shadowAlphaBuffer = std::move(plane);
        m_shadowInfo.alphaData = m_shadowAlphaBuffer.get();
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
}

void KRRTile::releaseShadowBuffers()
{
    m_shadowAlphaBuffer.reset();
    m_shadowColorBuffer.reset();
}

void KRRTile::freeShadowData()
{
    releaseTexture(m_shadowTexture);
    releaseShadowBuffers();
    m_shadowInfo.colorData = nullptr;
    m_shadowInfo.alphaData = nullptr;
}

void KRRTile::freeShadowlessData()
{
    releaseTexture(m_shadowlessTexture);
    m_shadowlessCGContext = nullptr;
    m_shadowlessBuffer.reset();
    m_shadowlessInfo.colorData = nullptr;
}

Object* KRRTile::textureForInfo(Ref<KRRTileTexture>& slot, _KRRLayerInfo* info)
{
    if (!info || info->clipMinX == info->clipMaxX || info->clipMinY == info->clipMaxY)
        return nullptr;
    const bool alpha = info->bitmapType == KRRBitmapTypeAlpha;
    const std::uint8_t* bytes = alpha ? info->alphaData : info->colorData;
    if (!bytes)
        return nullptr;
    if (!slot) {
        KRXSessionContext* gl = session();
        if (!gl)
            return nullptr;
        const Size size = Size::make(float(std::abs(info->clipMaxX - info->clipMinX) + 1),
                                     float(std::abs(info->clipMaxY - info->clipMinY) + 1));
        const int pixel = alpha ? 1 : 4;
        const int rowBytes = alpha ? info->alphaBytesPerRow : info->colorBytesPerRow;
        const int offset = (info->clipMinX - info->frameMinX) * pixel + (info->clipMinY - info->frameMinY) * rowBytes;
        Ref<Data> wrapped = krrTileWrap(bytes, rowBytes, info->frameMaxY - info->frameMinY + 1);
        slot = alpha ? KRRTileTexture::createWithAlpha(wrapped, size, offset, rowBytes, gl)
                     : KRRTileTexture::createWithBuffer(wrapped, size, offset, rowBytes, gl);
        slot->setColorSpace(GraphicsColorSpace::makeDeviceRGB().get());
    }
    slot->setOpacity(info->fade);
    const float z = m_layer ? m_layer->zoomFactor() : 1.0f;
    slot->setOffset(KRRMultiplyPointScalar(Point::make(float(info->clipMinX), float(info->clipMinY)), 1.0f / z));
    return slot.get();
}

Object* KRRTile::texture()
{
    return textureForInfo(m_texture, layerInfo());
}

Object* KRRTile::shadowTexture()
{
    return textureForInfo(m_shadowTexture, shadowInfo());
}

Object* KRRTile::shadowlessTexture()
{
    return textureForInfo(m_shadowlessTexture, shadowlessInfo());
}

void KRRTile::updateTextures()
{
    if (m_texture)
        m_texture->updateTextures();
    if (m_shadowlessTexture)
        m_shadowlessTexture->updateTextures();
}

void KRRTile::invalidateTextureImages()
{
    for (KRRTileTexture* texture : {m_texture.get(), m_shadowTexture.get(), m_shadowlessTexture.get()}) {
        if (texture)
            texture->invalidateImage();
    }
}

void KRRTile::waitForPendingTextureCommands()
{
    for (KRRTileTexture* texture : {m_texture.get(), m_shadowTexture.get(), m_shadowlessTexture.get()}) {
        if (texture)
            texture->waitForPendingTextureCommands();
    }
}

void KRRTile::clearTextures()
{
    releaseTexture(m_texture);
    releaseTexture(m_shadowTexture);
    releaseTexture(m_shadowlessTexture);
}

bool KRRTile::pixelIsTransparent(Point point) const
{
    if (!m_layerInfo.colorData)
        return true;
    const int m = shadowBuffer();
    const int x = std::clamp(int(float(m) + point.x), 0, std::max(pixelsWide() - 1, 0));
    const int y = std::clamp(int(float(m) + point.y), 0, std::max(pixelsHigh() - 1, 0));
    const auto* row = reinterpret_cast<const std::uint32_t*>(m_layerInfo.colorData)
        + std::size_t(y) * std::size_t(m_layerInfo.colorBytesPerRow / 4);
    return (row[x] >> 24) == 0;
}

bool KRRTile::rectIsTransparent(const Rect& rect) const
{
    if (!m_layerInfo.colorData)
        return true;
    const float m = float(shadowBuffer());
    const int x0 = std::max(int(m + rect.minX()), 0);
    const int x1 = std::min(int(m + rect.maxX()), pixelsWide());
    const int y0 = std::max(int(m + rect.minY()), 0);
    const int y1 = std::min(int(m + rect.maxY()), pixelsHigh());
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(m_layerInfo.colorData)
            + std::size_t(y) * std::size_t(m_layerInfo.colorBytesPerRow / 4);
        for (int x = x0; x < x1; ++x) {
            if (row[x] >> 24)
                return false;
        }
    }
    return true;
}
