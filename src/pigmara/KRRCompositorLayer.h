#pragma once

#include "Geometry.h"
#include "Object.h"

class KRRFlippedView;
class KRRRenderable;
class MutableArray;

/// The tile cache of one renderable: the pixels the canvas composites for it at the current zoom,
/// and the bookkeeping of what of them is stale.
///
/// A layer is made for its renderable (`layerWithRenderable`), which owns it; the layer does not
/// retain the renderable. It starts completely invalid with no zoom (−1). Changes to the renderable
/// mark the layer invalid as a whole (`setNeedsDisplay`) or in a rectangle of the renderable's own,
/// untransformed coordinates (`setNeedsDisplayInRect`); the canvas's frame preparation renders
/// what is stale and leaves the layer valid again.
///
/// The rendering mode tells the renderable which of its parts the current pass draws: 0 no pass,
/// 1 everything, 2 the parts that cast the shadow, 3 the parts drawn without it. A renderable has
/// mixed content when some of its parts cast the shadow and some do not; such a layer keeps the two
/// kinds in separate bitmaps of each tile.
///
/// The tile lists hold the layer's tiles, least recently used first, and the tiles composited in
/// the current frame; both are empty until the frame preparation makes tiles.
class KRRCompositorLayer : public Object {
    TV_OBJECT(KRRCompositorLayer)
public:
    /// The rendering modes.
    enum RenderingMode { NoPass = 0, WholeRenderable = 1, ShadowedPass = 2, ShadowlessPass = 3 };

    /// A new layer bound to the renderable (not retained).
    static Ref<KRRCompositorLayer> layerWithRenderable(KRRRenderable* renderable);
    /// The size of a grid tile in device pixels: 1024 unless the user default "PigmaraTileSize"
    /// holds a value from 1 to 2048; read once per process.
    static unsigned tileSize();
    /// The one flipped view of the process, in an off-screen borderless 1 × 1 window, made on first
    /// use: code that draws renderables outside any canvas locks focus on it. Main thread only.
    static KRRFlippedView* flippedView();

    KRRRenderable* renderable() const noexcept { return m_renderable; }
    void setRenderable(KRRRenderable* renderable) noexcept { m_renderable = renderable; }

    /// How the grid of tiles is chosen (0 default, 1 tiles capped at the tile size, 2 equal
    /// tiles). Setting it invalidates nothing.
    int tilingMode() const noexcept { return m_tilingMode; }
    void setTilingMode(int mode) noexcept { m_tilingMode = mode; }
    unsigned tileWidth() const noexcept { return m_fixedTileWidth; }
    unsigned tileHeight() const noexcept { return m_fixedTileHeight; }

    /// Device pixels per canvas unit; −1 until the first `setZoom`.
    float zoomFactor() const noexcept { return m_zoomFactor; }
    /// A new value makes the whole layer invalid; the current value changes nothing.
    void setZoom(float zoom);

    int renderingMode() const noexcept { return m_renderingMode; }
    void setRenderingMode(int mode) noexcept { m_renderingMode = mode; }

    bool hasMixedContent() const noexcept { return m_hasMixedContent; }
    /// On a change: turning it off frees the shadowless bitmaps of the tiles; turning it on makes
    /// the whole layer invalid when the layer will use mixed content.
    void setHasMixedContent(bool mixed);
    /// The renderable has a shadow object.
    bool hasShadow() const;
    /// The renderable belongs to an effect group.
    bool hasEffect() const;
    bool willUseMixedContent() const { return hasShadow() || hasEffect(); }

    /// The whole layer is (or is no longer) to be rendered afresh; either way the pending
    /// rectangle is cleared.
    void setNeedsDisplay(bool invalid) noexcept;
    /// Adds the rectangle, grown by 1 on every side, to the pending rectangle (renderable
    /// coordinates). A rectangle of zero size still marks a 2 × 2 area.
    void setNeedsDisplayInRect(const Rect& rect) noexcept;
    bool isCompletelyInvalid() const noexcept { return m_completelyInvalid; }
    /// Completely invalid, or a rectangle is pending.
    bool isInvalid() const noexcept { return m_completelyInvalid || !(m_invalidRect == Rect::zero()); }
    /// The pending rectangle; the zero rectangle when none is.
    const Rect& invalidRect() const noexcept { return m_invalidRect; }

    /// The tiles' GL textures go (their bitmaps stay) and the layer becomes completely invalid;
    /// used when the renderable leaves its canvas.
    void clearTextures();
    /// Nothing is composited until the next frame preparation.
    void deactivateTiles();

    const MutableArray& tiles() const noexcept { return *m_tiles; }
    const MutableArray& activeTiles() const noexcept { return *m_activeTiles; }

protected:
    KRRCompositorLayer();
    ~KRRCompositorLayer() override;

private:
    KRRRenderable* m_renderable = nullptr;
    bool m_hasMixedContent = false;
    float m_zoomFactor = -1.0f;
    int m_renderingMode = NoPass;
    Ref<MutableArray> m_activeTiles;
    Ref<MutableArray> m_tiles;
    bool m_completelyInvalid = false;
    Rect m_invalidRect;
    int m_tilingMode = 0;
    unsigned m_fixedTileHeight;
    unsigned m_fixedTileWidth;
};
