#pragma once

#include "KRRTile.h"

#include "Geometry.h"
#include "Object.h"

#include <vector>

class KRRCanvas;
class KRRRenderable;
class MutableArray;
class MutableSet;
class View;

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
/// Once per composited frame the canvas sends `prepareToDraw`: a renderable that is small at the
/// current zoom gets one tile (shared with other small renderables when it is small enough), a
/// large one a grid of equal tiles of which only the visible ones exist, kept least recently used
/// first and never more than twice as many as can be visible. Stale tiles are rendered again, and
/// after a partial invalidation only inside the invalid rectangle. Tiles sit at whole device
/// pixels; the sub-pixel rest (the error) moves the drawing inside them instead.
///
/// The tile lists hold the layer's tiles, least recently used first, and the tiles composited in
/// the current frame, in the order they were prepared (rows, then columns).
class KRRCompositorLayer : public Object {
    TV_OBJECT(KRRCompositorLayer)
public:
    /// The rendering modes.
    enum RenderingMode { NoPass = 0, WholeRenderable = 1, ShadowedPass = 2, ShadowlessPass = 3 };

    /// A new layer bound to the renderable (not retained).
    static Ref<KRRCompositorLayer> layerWithRenderable(KRRRenderable* renderable);
    /// `KRRTile::tileSize`.
    static unsigned tileSize();
    /// One flipped view in a borderless off-screen window, shared by everything that draws
    /// renderables outside a canvas; it lives for the rest of the process.
    static View* flippedView();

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
    /// In grid mode.
    bool hasMultipleTiles() const noexcept { return m_multipleTiles; }
    /// Grid mode with fewer tiles kept than the grid has cells.
    bool isMultiTiledWithMissingTiles();

    // Per frame.
    /// Brings the tiles up to date at the current zoom and chooses the tiles of this frame. Bogus
    /// alignment bounds are reported and leave the layer as it was.
    void prepareToDraw();
    /// Draws the renderable into the tile in the current rendering mode: all of it when the layer
    /// is completely invalid or the tile dirty, else only inside the invalid rectangle.
    void renderIntoTile(KRRTile* tile);
    /// The margin m by which tile bitmaps extend past their area, for the shadow: ⌈radius × zoom⌉
    /// + 1 on a canvas that scales shadows, else radius + 1; at least 1.
    int shadowBuffer() const;
    /// Where the top-left corner of the alignment bounds lies, in device pixels from the top-left
    /// corner of what the canvas shows; the rounded form places the tiles.
    Point unroundedOriginPosition() const;
    Point originPosition() const;
    /// The sub-pixel correction (canvas units) drawing into the tiles adds.
    Point error() const noexcept { return m_error; }
    /// Columns and rows of the grid; 1 × 1 outside grid mode.
    void getTilesWide(int* wide, int* high);
    /// The edges the tile shares with neighbours (KRRTileEdge… bits); 0 for a single tile.
    int shadowClipForCoordinates(KRRTileCoordinates coordinates);

    // Hand-over of the active tiles' textures (tiles without one are skipped) and bitmaps (as
    // pointer values of `_KRRLayerInfo` records that stay owned by the tiles).
    void addTexturesToArray(MutableArray& array);
    void addShadowTexturesToArray(MutableArray& array);
    void addShadowlessTexturesToArray(MutableArray& array);
    void addShadowInfosToArray(MutableArray& array);
    void addLayerInfosToArray(MutableArray& array);
    void addShadowlessInfosToArray(MutableArray& array);
    /// The texture of the tile at the coordinates, made and rendered if needed.
    void addTextureForTileCoordinates(KRRTileCoordinates coordinates, MutableArray& array);
    void addShadowTextureForTileCoordinates(KRRTileCoordinates coordinates, MutableArray& array);
    void addShadowlessTextureForTileCoordinates(KRRTileCoordinates coordinates, MutableArray& array);

    /// Hit tests against the rendered pixels, in canvas coordinates. A layer that holds no tile
    /// yet answers transparent.
    bool pixelIsTransparent(Point point);
    bool rectIsTransparent(const Rect& rect);

    // The grid arithmetic the frame preparation uses.
    /// The canvas superview's visible rectangle in canvas coordinates (the canvas's own visible
    /// rectangle when it has no superview); the zero rectangle without a canvas.
    Rect visibleCanvasRect() const;
    /// The rectangle times the zoom; reported before the first `setZoom`.
    Rect _scaleRect(const Rect& rect);
    /// Decides grid mode and, in tiling modes 1 and 2, the grid tile size.
    bool _needsMultipleTiles();
    Size _offsetForCoordinates(KRRTileCoordinates coordinates) const;
    /// The grid cells the canvas rectangle touches, rows then columns; an edge lying on a tile
    /// boundary does not reach the next tile.
    std::vector<KRRTileCoordinates> _tileCoordinatesHitByRect(const Rect& rect);
    /// Whether a rectangle of layer pixels reaches the tile; a maximum edge on a boundary counts
    /// the next tile.
    bool _tile(const KRRTile* tile, const Rect& rect) const;
    /// Twice the tiles that can be partly visible at once.
    unsigned _maxNumberOfValidTiles();
    /// The tile at the coordinates, rendered when stale or new (evicting the least recently used
    /// past the bound), placed, and moved to the end of the list.
    KRRTile* _tileWithCoordinates(KRRTileCoordinates coordinates);
    KRRTile* _tileContainingPoint(Point point);
    /// The part of the renderable's own coordinates a tile shows.
    Rect _visibleRectForTile(const KRRTile* tile);
    /// The canvas rectangle a tile's picture covers, with the shadow.
    Rect _canvasRectForTile(const KRRTile* tile);
    /// Renders the tile in its passes, builds its shadow and uploads its textures.
    void _updateTile(KRRTile* tile);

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
    bool m_multipleTiles = false;
    Point m_error;
    std::vector<Ref<KRRTile>> m_tilesToInvalidateUp;

    void _computeErrorInView(KRRCanvas* canvas);
    void _invalidateTilesUp();
    void markToInvalidateUp(KRRTile* tile);
    void dropAllTiles();
    KRRTile* tileAt(std::size_t index) const;
    /// The pending damage in layer pixels from the alignment bounds' origin, with its shadow.
    Rect invalidRectInLayerPixels();
};
