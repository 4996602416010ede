#include "KRRCompositorLayer.h"

#include "KRRAffineTransformAdditions.h"
#include "KRRCanvas.h"
#include "KRRFlippedView.h"
#include "KRRRenderable.h"
#include "KRRShadow.h"
#include "KRRSharedTile.h"
#include "KRRUtility.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "AffineTransform.h"
#include "GraphicsContext.h"
#include "MutableArray.h"
#include "PointerValue.h"
#include "Window.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRRCompositorLayer, Object)

namespace {

bool krrLayerActiveHolds(const std::vector<Ref<Object>>& tiles, const KRRTile* tile)
{
    return std::any_of(tiles.begin(), tiles.end(), [&](const Ref<Object>& held) { return held.get() == tile; });
}

std::vector<Ref<Object>> krrLayerSnapshot(const MutableArray& array)
{
    std::vector<Ref<Object>> objects;
    objects.reserve(array.count());
    for (const Ref<Object>& object : array)
        objects.push_back(object);
    return objects;
}

} // namespace

Ref<KRRCompositorLayer> KRRCompositorLayer::layerWithRenderable(KRRRenderable* renderable)
{
    Ref<KRRCompositorLayer> layer = Ref<KRRCompositorLayer>::adopt(new KRRCompositorLayer);
    layer->setRenderable(renderable);
    return layer;
}

unsigned KRRCompositorLayer::tileSize()
{
    return KRRTile::tileSize();
}

View* KRRCompositorLayer::flippedView()
{
    static Window* window = [] {
        Ref<Window> made = Window::create(Rect::makeXYWH(-10000, -10000, 1, 1), WindowStyle::Borderless,
                                          BackingStore::Buffered, false);
        Ref<KRRFlippedView> view = KRRFlippedView::create(Rect::makeXYWH(0, 0, 1, 1));
        made->setContentView(view.get());
        return made.leak();
    }();
    return window->contentView();
}

KRRCompositorLayer::KRRCompositorLayer()
    : m_activeTiles(MutableArray::make())
    , m_tiles(MutableArray::make())
    , m_fixedTileHeight(tileSize())
    , m_fixedTileWidth(tileSize())
{
    setNeedsDisplay(true);
}

KRRCompositorLayer::~KRRCompositorLayer()
{
    // Tiles do not retain their layer; one kept alive elsewhere must not reach back.
    for (const Ref<Object>& object : *m_tiles)
        static_cast<KRRTile*>(object.get())->setLayer(nullptr);
}

KRRTile* KRRCompositorLayer::tileAt(std::size_t index) const
{
    return static_cast<KRRTile*>(m_tiles->objectAtIndex(index).get());
}

void KRRCompositorLayer::setZoom(float zoom)
{
    if (zoom == m_zoomFactor)
        return;
    m_zoomFactor = zoom;
    setNeedsDisplay(true);
}

void KRRCompositorLayer::setHasMixedContent(bool mixed)
{
    if (mixed == m_hasMixedContent)
        return;
    m_hasMixedContent = mixed;
    if (!mixed) {
        for (const Ref<Object>& object : *m_tiles)
            static_cast<KRRTile*>(object.get())->freeShadowlessData();
    } else if (willUseMixedContent()) {
        setNeedsDisplay(true);
    }
}

bool KRRCompositorLayer::hasShadow() const
{
    return m_renderable && m_renderable->shadow();
}

bool KRRCompositorLayer::hasEffect() const
{
    return m_renderable && m_renderable->effectGroupRenderable();
}

void KRRCompositorLayer::setNeedsDisplay(bool invalid) noexcept
{
    m_completelyInvalid = invalid;
    m_invalidRect = Rect::zero();
}

void KRRCompositorLayer::setNeedsDisplayInRect(const Rect& rect) noexcept
{
    // The union ignores an empty side, so the zero rectangle of "nothing pending" is replaced.
    m_invalidRect = unionRect(m_invalidRect, insetRect(rect, -1.0f, -1.0f));
}

void KRRCompositorLayer::clearTextures()
{
    for (const Ref<Object>& object : *m_tiles)
        static_cast<KRRTile*>(object.get())->clearTextures();
    setNeedsDisplay(true);
}

void KRRCompositorLayer::deactivateTiles()
{
    m_activeTiles->removeAllObjects();
}

void KRRCompositorLayer::dropAllTiles()
{
    for (const Ref<Object>& object : *m_tiles)
        static_cast<KRRTile*>(object.get())->setLayer(nullptr);
    m_tiles->removeAllObjects();
}

bool KRRCompositorLayer::isMultiTiledWithMissingTiles()
{
    if (!m_multipleTiles)
        return false;
    int wide = 0;
    int high = 0;
    getTilesWide(&wide, &high);
    return std::size_t(std::max(wide, 0)) * std::size_t(std::max(high, 0)) != m_tiles->count();
}

// Geometry.

int KRRCompositorLayer::shadowBuffer() const
{
    KRRShadow* shadow = m_renderable ? m_renderable->shadow() : nullptr;
    const int radius = shadow && shadow->enabled() ? shadow->radius() : 0;
    KRRCanvas* canvas = m_renderable ? m_renderable->canvas() : nullptr;
    if (canvas && canvas->scaleShadowsWhenZooming()) {
        const float sum = std::ceil(float(radius) * m_zoomFactor) + 1.0f;
        return sum < 1.0f ? 1 : int(sum);
    }
    return std::max(radius + 1, 1);
}

Rect KRRCompositorLayer::visibleCanvasRect() const
{
    KRRCanvas* canvas = m_renderable ? m_renderable->canvas() : nullptr;
    if (!canvas)
        return Rect::zero();
    if (View* superview = canvas->superview())
        return canvas->convertRectFromView(superview->visibleRect(), superview);
    return canvas->visibleRect();
}

Point KRRCompositorLayer::unroundedOriginPosition() const
{
    if (!m_renderable)
        return Point::zero();
    const Rect a = m_renderable->alignmentBounds();
    const Rect v = visibleCanvasRect();
    KRRCanvas* canvas = m_renderable->canvas();
    const float dx = a.minX() - v.minX();
    const float dy = !canvas || canvas->isFlipped() ? a.minY() - v.minY() : v.maxY() - a.maxY();
    const float bias = KRRFractionalPart(m_zoomFactor) > 0.0f ? 0.01f : 0.0f;
    return Point::make(dx * m_zoomFactor + bias, dy * m_zoomFactor + bias);
}

Point KRRCompositorLayer::originPosition() const
{
    return KRRIntegralPoint(unroundedOriginPosition());
}

void KRRCompositorLayer::_computeErrorInView(KRRCanvas* canvas)
{
    if (!canvas || !m_renderable)
        return;
    const Rect w = canvas->convertRectToView(canvas->visibleRect(), nullptr);
    const float top = w.maxY();
    const Rect a = m_renderable->alignmentBounds();
    const float hz = std::trunc(m_zoomFactor * a.height());
    const Point o = originPosition();
    const Point p = canvas->convertPointToView(a.origin, nullptr);
    const float s = canvas->viewScale();
    m_error.x = (p.x - w.minX() - o.x) / s;
    m_error.y = canvas->isFlipped() ? (top - p.y - o.y) / s : (o.y + hz - (top - p.y)) / s;
}

Rect KRRCompositorLayer::_scaleRect(const Rect& rect)
{
    KRU_ASSERT(m_zoomFactor > 0.0f, "-[KRRCompositorLayer _scaleRect:] called before setZoom:");
    return KRRMultiplyRectScalar(rect, m_zoomFactor);
}

bool KRRCompositorLayer::_needsMultipleTiles()
{
    if (!m_renderable || !m_renderable->allowsTiling())
        return false;
    const Rect a = m_renderable->alignmentBounds();
    const float w = a.width() * m_zoomFactor;
    const float h = a.height() * m_zoomFactor;
    if (m_tilingMode != 1 && m_tilingMode != 2)
        return w > 2048.0f || h > 2048.0f;
    const unsigned t = KRRTile::tileSize();
    if (w <= float(t) && h <= float(t))
        return false;
    const auto reduce = [&](float length) {
        const unsigned c = unsigned(std::ceil(length));
        if (c <= t)
            return c;
        if (m_tilingMode == 1)
            return t;
        const float pieces = std::ceil(float(c) / float(t));
        return unsigned(std::trunc(float(c) / pieces + 1.0f));
    };
    const unsigned cw = reduce(w);
    const unsigned ch = reduce(h);
    if (cw == m_fixedTileWidth && ch == m_fixedTileHeight)
        return true;
    m_fixedTileWidth = std::max(cw, 1u);
    m_fixedTileHeight = std::max(ch, 1u);
    for (const Ref<Object>& object : *m_tiles) {
        auto* tile = static_cast<KRRTile*>(object.get());
        const KRRTileCoordinates c = tile->coordinates();
        tile->setArea(Rect::makeXYWH(float(c.mColumn) * float(m_fixedTileWidth), float(c.mRow) * float(m_fixedTileHeight),
                                     float(m_fixedTileWidth), float(m_fixedTileHeight)));
    }
    return true;
}

void KRRCompositorLayer::getTilesWide(int* wide, int* high)
{
    int columns = 1;
    int rows = 1;
    if (m_multipleTiles && m_renderable) {
        const Rect s = _scaleRect(m_renderable->alignmentBounds());
        columns = int(std::ceil(s.width() / float(m_fixedTileWidth)));
        rows = int(std::ceil(s.height() / float(m_fixedTileHeight)));
    }
    if (wide)
        *wide = columns;
    if (high)
        *high = rows;
}

Size KRRCompositorLayer::_offsetForCoordinates(KRRTileCoordinates c) const
{
    if (!m_multipleTiles)
        return Size::zero();
    return Size::make(float(c.mColumn) * float(m_fixedTileWidth), float(c.mRow) * float(m_fixedTileHeight));
}

int KRRCompositorLayer::shadowClipForCoordinates(KRRTileCoordinates c)
{
    if (!m_multipleTiles)
        return 0;
    int wide = 1;
    int high = 1;
    getTilesWide(&wide, &high);
    int bits = KRRTileEdgeMinY | KRRTileEdgeMaxY | KRRTileEdgeMinX | KRRTileEdgeMaxX;
    if (c.mColumn == 0)
        bits &= ~KRRTileEdgeMinX;
    if (c.mColumn + 1 == wide)
        bits &= ~KRRTileEdgeMaxX;
    if (c.mRow == 0)
        bits &= ~KRRTileEdgeMinY;
    if (c.mRow + 1 == high)
        bits &= ~KRRTileEdgeMaxY;
    return bits;
}

std::vector<KRRTileCoordinates> KRRCompositorLayer::_tileCoordinatesHitByRect(const Rect& rect)
{
    std::vector<KRRTileCoordinates> hits;
    if (!m_renderable)
        return hits;
    const Rect l = _scaleRect(m_renderable->alignmentBounds());
    const Rect i = intersectionRect(_scaleRect(rect), l);
    if (i == Rect::zero())
        return hits;
    if (!m_multipleTiles) {
        hits.push_back(KRRTileCoordinates{});
        return hits;
    }
    const unsigned w = m_fixedTileWidth;
    const unsigned h = m_fixedTileHeight;
    const int firstColumn = int(std::floor((i.minX() - l.minX()) / float(w)));
    const int firstRow = int(std::floor((i.minY() - l.minY()) / float(h)));
    const unsigned ex = unsigned(std::max(std::floor(i.maxX() - l.minX()), 0.0f));
    const unsigned ey = unsigned(std::max(std::floor(i.maxY() - l.minY()), 0.0f));
    int lastColumn = int(ex / w);
    int lastRow = int(ey / h);
    if (ex != 0 && ex % w == 0)
        --lastColumn;
    if (ey != 0 && ey % h == 0)
        --lastRow;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            hits.push_back(KRRTileCoordinates{std::uint16_t(column), std::uint16_t(row)});
    }
    return hits;
}

bool KRRCompositorLayer::_tile(const KRRTile* tile, const Rect& rect) const
{
    const int w = int(m_fixedTileWidth);
    const int h = int(m_fixedTileHeight);
    const KRRTileCoordinates c = tile->coordinates();
    return int(rect.minX()) / w <= c.mColumn && c.mColumn <= int(rect.maxX()) / w && int(rect.minY()) / h <= c.mRow
        && c.mRow <= int(rect.maxY()) / h;
}

unsigned KRRCompositorLayer::_maxNumberOfValidTiles()
{
    KRRCanvas* canvas = m_renderable ? m_renderable->canvas() : nullptr;
    const Rect s = canvas ? _scaleRect(canvas->visibleRect()) : Rect::zero();
    const unsigned wide = unsigned(std::ceil(s.width() / float(m_fixedTileWidth)) + 1.0f);
    const unsigned high = unsigned(std::ceil(s.height() / float(m_fixedTileHeight)) + 1.0f);
    return 2 * wide * high;
}

Rect KRRCompositorLayer::invalidRectInLayerPixels()
{
    Rect damage = m_renderable->shadowBoundsForRect(boundsOfTransformedRect(*m_renderable->transform(), m_invalidRect));
    const Point origin = m_renderable->alignmentBounds().origin;
    damage.origin = KRRSubtractPoints(damage.origin, origin);
    return _scaleRect(damage);
}

KRRTile* KRRCompositorLayer::_tileWithCoordinates(KRRTileCoordinates c)
{
    KRRTile* tile = nullptr;
    for (const Ref<Object>& object : *m_tiles) {
        auto* candidate = static_cast<KRRTile*>(object.get());
        if (candidate->coordinates() == c) {
            tile = candidate;
            break;
        }
    }
    if (tile) {
        if (m_completelyInvalid)
            _updateTile(tile);
        else if (!(m_invalidRect == Rect::zero()) && _tile(tile, invalidRectInLayerPixels()))
            _updateTile(tile);
    } else {
        if (m_tiles->count() >= _maxNumberOfValidTiles() && m_tiles->count() > 0) {
            tileAt(0)->setLayer(nullptr);
            m_tiles->removeObjectAtIndex(0);
        }
        Ref<KRRTile> made = KRRTile::create(this, m_fixedTileWidth, m_fixedTileHeight);
        m_tiles->addObject(made);
        tile = made.get();
        tile->setCoordinates(c);
        tile->setDirty(true);
        _updateTile(tile);
    }
    const Size offset = _offsetForCoordinates(c);
    const Point origin = originPosition();
    tile->offsetTo(Point::make(origin.x + offset.width, origin.y + offset.height));
    const std::uint32_t index = m_tiles->indexOfObjectIdenticalTo(tile);
    if (index != Range::NotFound && index + 1 != m_tiles->count()) {
        Ref<Object> keep = m_tiles->objectAtIndex(index);
        m_tiles->removeObjectAtIndex(index);
        m_tiles->addObject(keep);
    }
    return tile;
}

KRRTile* KRRCompositorLayer::_tileContainingPoint(Point q)
{
    if (m_multipleTiles) {
        const auto column = std::uint16_t(std::trunc(q.x / float(m_fixedTileWidth)));
        const auto row = std::uint16_t(std::trunc(q.y / float(m_fixedTileHeight)));
        return _tileWithCoordinates(KRRTileCoordinates{column, row});
    }
    return m_tiles->count() ? tileAt(0) : nullptr;
}

Rect KRRCompositorLayer::_visibleRectForTile(const KRRTile* tile)
{
    const AffineTransform inverse =
        invert(m_renderable->transform()->transformStruct()).value_or(AffineTransform::identity());
    const Rect a = m_renderable->alignmentBounds();
    if (!m_multipleTiles)
        return transformRect(inverse, a);
    const Size offset = _offsetForCoordinates(tile->coordinates());
    const float m = float(shadowBuffer());
    Rect r = KRRMultiplyRectScalar(Rect::makeXYWH(offset.width - m, offset.height - m, float(tile->pixelsWide()),
                                                  float(tile->pixelsHigh())),
                                   1.0f / m_zoomFactor);
    r.origin = KRRAddPoints(r.origin, a.origin);
    return transformRect(inverse, r);
}

Rect KRRCompositorLayer::_canvasRectForTile(const KRRTile* tile)
{
    const Rect a = m_renderable->alignmentBounds();
    if (!m_multipleTiles)
        return m_renderable->shadowBoundsForRect(a);
    const Size offset = _offsetForCoordinates(tile->coordinates());
    const float m = float(shadowBuffer());
    Rect r = KRRMultiplyRectScalar(Rect::makeXYWH(offset.width - m, offset.height - m, float(tile->pixelsWide()),
                                                  float(tile->pixelsHigh())),
                                   1.0f / m_zoomFactor);
    r.origin = KRRAddPoints(r.origin, a.origin);
    return m_renderable->shadowBoundsForRect(r);
}

// The frame.

void KRRCompositorLayer::markToInvalidateUp(KRRTile* tile)
{
    for (const Ref<KRRTile>& held : m_tilesToInvalidateUp) {
        if (held.get() == tile)
            return;
    }
    m_tilesToInvalidateUp.push_back(Ref<KRRTile>::retain(tile));
}

void KRRCompositorLayer::prepareToDraw()
{
    if (!m_renderable)
        return;
    const Rect a = m_renderable->alignmentBounds();
    if (!KRRRectIsFinite(a)) {
        KRU_FAIL("KRRCompositorLayer got bogus alignment bounds: %@ for renderable: %@",
                 QStringLiteral("{{%1, %2}, {%3, %4}}").arg(a.minX()).arg(a.minY()).arg(a.width()).arg(a.height()),
                 m_renderable->description());
        return;
    }
    KRRCanvas* canvas = m_renderable->canvas();
    if (m_completelyInvalid)
        _computeErrorInView(canvas);

    const std::vector<Ref<Object>> oldActive = krrLayerSnapshot(*m_activeTiles);
    m_activeTiles->removeAllObjects();

    if (_needsMultipleTiles()) {
        bool dropped = false;
        if (!m_multipleTiles) {
            m_multipleTiles = true;
            if (m_completelyInvalid || (m_tiles->count() && dynamic_cast<KRRSharedTile*>(tileAt(0)))) {
                dropAllTiles();
                dropped = true;
            } else if (m_tiles->count()) {
                // The single tile serves as the one at column 0, row 0 of the grid.
                tileAt(0)->setArea(Rect::makeXYWH(0, 0, float(m_fixedTileWidth), float(m_fixedTileHeight)));
                tileAt(0)->setCoordinates(KRRTileCoordinates{});
            }
        } else if (m_completelyInvalid) {
            dropAllTiles();
            dropped = true;
        }
        for (const KRRTileCoordinates& c : _tileCoordinatesHitByRect(visibleCanvasRect())) {
            KRRTile* tile = _tileWithCoordinates(c);
            m_activeTiles->addObject(Ref<Object>::retain(tile));
            if (!krrLayerActiveHolds(oldActive, tile))
                markToInvalidateUp(tile);
        }
        if (!dropped) {
            int wide = 1;
            int high = 1;
            getTilesWide(&wide, &high);
            const bool damaged = !(m_invalidRect == Rect::zero());
            const Rect damage = damaged ? invalidRectInLayerPixels() : Rect::zero();
            const std::vector<Ref<Object>> kept = krrLayerSnapshot(*m_tiles);
            for (const Ref<Object>& object : kept) {
                auto* tile = static_cast<KRRTile*>(object.get());
                const KRRTileCoordinates c = tile->coordinates();
                const bool inGrid = c.mColumn < wide && c.mRow < high;
                const bool active = m_activeTiles->indexOfObjectIdenticalTo(tile) != Range::NotFound;
                if (inGrid && (active || !damaged || !_tile(tile, damage)))
                    continue;
                tile->setLayer(nullptr);
                m_tiles->removeObjectIdenticalTo(tile);
            }
        }
    } else {
        Ref<KRRTile> tile = m_tiles->count() ? Ref<KRRTile>::retain(tileAt(0)) : nullptr;
        if (m_multipleTiles) {
            m_multipleTiles = false;
            for (const Ref<Object>& object : krrLayerSnapshot(*m_tiles)) {
                if (object.get() != tile.get()) {
                    static_cast<KRRTile*>(object.get())->setLayer(nullptr);
                    m_tiles->removeObjectIdenticalTo(object.get());
                }
            }
            if (tile)
                tile->setCoordinates(KRRTileCoordinates{});
            m_completelyInvalid = true;
        }
        if (isInvalid() || !tile) {
            const Rect s = _scaleRect(a);
            const bool shared = m_tilingMode == 0 && KRRSharedTile::isShareableSize(s.size)
                && m_renderable->allowsSharedTiles() && canvas;
            if (tile && (dynamic_cast<KRRSharedTile*>(tile.get()) != nullptr) != shared) {
                tile->setLayer(nullptr);
                m_tiles->removeObjectIdenticalTo(tile.get());
                tile = nullptr;
            }
            if (!tile) {
                tile = shared ? Ref<KRRTile>(KRRSharedTile::create(this)) : KRRTile::create(this);
                m_tiles->addObject(tile);
                // A new tile holds nothing yet: it is drawn whole even when only a rectangle is
                // invalid.
                tile->setDirty(true);
            }
            tile->setArea(s);
            // A shared tile whose rectangle found no place in the pool falls back to a plain one,
            // so that the renderable is still drawn.
            if (shared && !tile->shadowedContext()) {
                tile->setLayer(nullptr);
                m_tiles->removeObjectIdenticalTo(tile.get());
                tile = KRRTile::create(this);
                m_tiles->addObject(tile);
                tile->setDirty(true);
                tile->setArea(s);
            }
            _updateTile(tile.get());
        }
        tile->offsetTo(originPosition());
        m_activeTiles->addObject(tile);
        if (!krrLayerActiveHolds(oldActive, tile.get()))
            markToInvalidateUp(tile.get());
    }

    m_completelyInvalid = false;
    m_invalidRect = Rect::zero();
    _invalidateTilesUp();
}

void KRRCompositorLayer::_invalidateTilesUp()
{
    KRRCanvas* canvas = m_renderable ? m_renderable->canvas() : nullptr;
    std::vector<Ref<KRRTile>> tiles;
    tiles.swap(m_tilesToInvalidateUp);
    if (!canvas || !canvas->supportsSubcompositing())
        return;
    for (const Ref<KRRTile>& tile : tiles)
        canvas->immediateInvalidateSubcompositedRenderablesAbove(m_renderable, _canvasRectForTile(tile.get()));
}

void KRRCompositorLayer::_updateTile(KRRTile* tile)
{
    const bool mixed = willUseMixedContent() && hasMixedContent();
    setRenderingMode(mixed ? ShadowedPass : WholeRenderable);
    renderIntoTile(tile);
    tile->buildShadow(m_renderable->shadow());
    if (mixed) {
        setRenderingMode(ShadowlessPass);
        renderIntoTile(tile);
    }
    KRRCanvas* canvas = m_renderable->canvas();
    if (canvas && canvas->isAccelerated())
        tile->updateTextures();
    setRenderingMode(NoPass);
    markToInvalidateUp(tile);
}

void KRRCompositorLayer::renderIntoTile(KRRTile* tile)
{
    const Size off = _offsetForCoordinates(tile->coordinates());
    GraphicsContext* ctx = m_renderingMode == ShadowlessPass ? tile->shadowlessContext() : tile->shadowedContext();
    if (!ctx) {
        KRULog(1, "can't render renderable %@ because tile's context is NULL", m_renderable->description());
        return;
    }
    KRRCanvas* canvas = m_renderable->canvas();
    tile->beginningRendering();
    const std::size_t depth = ctx->gStateDepth();
    ctx->saveGState();
    const float m = float(shadowBuffer());
    const float z = m_zoomFactor;
    const Rect a = m_renderable->alignmentBounds();
    ctx->translateCTM(0, float(tile->pixelsHigh()));
    ctx->scaleCTM(1, -1);
    ctx->translateCTM(m, m);
    ctx->scaleCTM(z, z);
    ctx->translateCTM(m_error.x - (off.width / z + a.minX()), m_error.y - (off.height / z + a.minY()));
    if (canvas && canvas->usesCompositor())
        tile->invalidateTextureImages();
    {
        CurrentGraphicsContextScope current(ctx, true);
        if (canvas && canvas->isAccelerated())
            tile->waitForPendingTextureCommands();
        const AffineTransform& transform = m_renderable->transform()->transformStruct();
        const std::optional<AffineTransform> inverse = invert(transform);
        if (m_completelyInvalid || tile->dirty() || !inverse) {
            ctx->clearRect(ctx->clipBoundingBox());
            const Rect r = _visibleRectForTile(tile);
            m_renderable->prepareToDrawWithSubcompositingInRect(r);
            m_renderable->drawRect(r);
        } else {
            // Only the damage is drawn again: clip to it in the renderable's own space and clear
            // it, then go back to canvas space keeping the clip.
            ctx->concatCTM(transform);
            ctx->setShouldAntialias(false);
            ctx->clipToRect(m_invalidRect);
            ctx->clearRect(m_invalidRect);
            ctx->setShouldAntialias(true);
            ctx->concatCTM(*inverse);
            const Rect r = intersectionRect(_visibleRectForTile(tile), m_invalidRect);
            m_renderable->prepareToDrawWithSubcompositingInRect(r);
            m_renderable->drawRect(r);
        }
        tile->setDirty(false);
    }
    while (ctx->gStateDepth() > depth)
        ctx->restoreGState();
    tile->endingRendering();
}

// Hand-over.

void KRRCompositorLayer::addTexturesToArray(MutableArray& array)
{
    for (const Ref<Object>& object : krrLayerSnapshot(*m_activeTiles)) {
        if (Object* texture = static_cast<KRRTile*>(object.get())->texture())
            array.addObject(Ref<Object>::retain(texture));
    }
}

void KRRCompositorLayer::addShadowTexturesToArray(MutableArray& array)
{
    for (const Ref<Object>& object : krrLayerSnapshot(*m_activeTiles)) {
        if (Object* texture = static_cast<KRRTile*>(object.get())->shadowTexture())
            array.addObject(Ref<Object>::retain(texture));
    }
}

void KRRCompositorLayer::addShadowlessTexturesToArray(MutableArray& array)
{
    for (const Ref<Object>& object : krrLayerSnapshot(*m_activeTiles)) {
        if (Object* texture = static_cast<KRRTile*>(object.get())->shadowlessTexture())
            array.addObject(Ref<Object>::retain(texture));
    }
}

void KRRCompositorLayer::addShadowInfosToArray(MutableArray& array)
{
    for (const Ref<Object>& object : krrLayerSnapshot(*m_activeTiles)) {
        if (_KRRLayerInfo* info = static_cast<KRRTile*>(object.get())->shadowInfo())
            array.addObject(PointerValue::make(info));
    }
}

void KRRCompositorLayer::addLayerInfosToArray(MutableArray& array)
{
    for (const Ref<Object>& object : krrLayerSnapshot(*m_activeTiles)) {
        if (_KRRLayerInfo* info = static_cast<KRRTile*>(object.get())->layerInfo())
            array.addObject(PointerValue::make(info));
    }
}

void KRRCompositorLayer::addShadowlessInfosToArray(MutableArray& array)
{
    for (const Ref<Object>& object : krrLayerSnapshot(*m_activeTiles)) {
        if (_KRRLayerInfo* info = static_cast<KRRTile*>(object.get())->shadowlessInfo())
            array.addObject(PointerValue::make(info));
    }
}

void KRRCompositorLayer::addTextureForTileCoordinates(KRRTileCoordinates coordinates, MutableArray& array)
{
    if (Object* texture = _tileWithCoordinates(coordinates)->texture())
        array.addObject(Ref<Object>::retain(texture));
}

void KRRCompositorLayer::addShadowTextureForTileCoordinates(KRRTileCoordinates coordinates, MutableArray& array)
{
    if (Object* texture = _tileWithCoordinates(coordinates)->shadowTexture())
        array.addObject(Ref<Object>::retain(texture));
}

void KRRCompositorLayer::addShadowlessTextureForTileCoordinates(KRRTileCoordinates coordinates, MutableArray& array)
{
    if (Object* texture = _tileWithCoordinates(coordinates)->shadowlessTexture())
        array.addObject(Ref<Object>::retain(texture));
}

// Transparency.

bool KRRCompositorLayer::pixelIsTransparent(Point point)
{
    if (!m_renderable || m_tiles->count() == 0)
        return true;
    const Point origin = m_renderable->alignmentBounds().origin;
    const Point q = KRRMultiplyPointScalar(KRRSubtractPoints(point, origin), m_zoomFactor);
    KRRTile* tile = _tileContainingPoint(q);
    if (!tile)
        return true;
    const Size offset = _offsetForCoordinates(tile->coordinates());
    return tile->pixelIsTransparent(Point::make(q.x - offset.width, q.y - offset.height));
}

bool KRRCompositorLayer::rectIsTransparent(const Rect& rect)
{
    if (!m_renderable || m_tiles->count() == 0)
        return true;
    Rect s = _scaleRect(rect);
    s.origin = KRRSubtractPoints(s.origin, KRRMultiplyPointScalar(m_renderable->alignmentBounds().origin, m_zoomFactor));
    if (!m_multipleTiles) {
        KRRTile* tile = tileAt(0);
        return tile->rectIsTransparent(
            intersectionRect(s, Rect::makeXYWH(0, 0, float(tile->pixelsWide()), float(tile->pixelsHigh()))));
    }
    for (const KRRTileCoordinates& c : _tileCoordinatesHitByRect(rect)) {
        const Size offset = _offsetForCoordinates(c);
        Rect part = intersectionRect(
            s, Rect::makeXYWH(offset.width, offset.height, float(m_fixedTileWidth), float(m_fixedTileHeight)));
        part.origin = Point::make(part.origin.x - offset.width, part.origin.y - offset.height);
        if (!_tileWithCoordinates(c)->rectIsTransparent(part))
            return false;
    }
    return true;
}
