#include "KRRCompositorLayer.h"

#include "KRRRenderable.h"

#include "MutableArray.h"
#include "UserDefaults.h"

TV_DEFINE_CLASS(KRRCompositorLayer, Object)

Ref<KRRCompositorLayer> KRRCompositorLayer::layerWithRenderable(KRRRenderable* renderable)
{
    Ref<KRRCompositorLayer> layer = Ref<KRRCompositorLayer>::adopt(new KRRCompositorLayer);
    layer->setRenderable(renderable);
    return layer;
}

unsigned KRRCompositorLayer::tileSize()
{
    static const unsigned size = [] {
        const long long stored = UserDefaults::standard().integerForKey(QStringLiteral("PigmaraTileSize"));
        return stored >= 1 && stored <= 2048 ? unsigned(stored) : 1024u;
    }();
    return size;
}

KRRCompositorLayer::KRRCompositorLayer()
    : m_activeTiles(MutableArray::make())
    , m_tiles(MutableArray::make())
    , m_fixedTileHeight(tileSize())
    , m_fixedTileWidth(tileSize())
{
    setNeedsDisplay(true);
}

KRRCompositorLayer::~KRRCompositorLayer() = default;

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
    // Turning it off frees the tiles' shadowless bitmaps; the layer keeps no tile bitmaps of its
    // own, so with the tile list empty there is nothing to free.
    if (mixed && willUseMixedContent())
        setNeedsDisplay(true);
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
    setNeedsDisplay(true);
}

void KRRCompositorLayer::deactivateTiles()
{
    m_activeTiles->removeAllObjects();
}
