#pragma once

#include "Geometry.h"
#include "Object.h"

#include <cstdint>
#include <memory>

class BitmapContext;
class GraphicsContext;
class KRRCompositorLayer;
class KRRRenderable;
class KRRShadow;
class KRRTileTexture;
class KRXSessionContext;

/// The kinds of bitmap a layer info describes.
inline constexpr int KRRBitmapTypeColor = 10; // premultiplied 0xAARRGGBB words in `colorData`
inline constexpr int KRRBitmapTypeAlpha = 14; // one alpha byte a pixel in `alphaData`

/// One bitmap of a tile: where its pixels are, which part of it is shown, where it lies in the
/// layer's pixel grid (row 0 of the data is `frameMinY`) and the opacity to composite it with.
/// All bounds are inclusive pixels.
struct _KRRLayerInfo {
    std::uint8_t* colorData = nullptr;
    std::uint8_t* alphaData = nullptr;
    int colorBytesPerRow = 0;
    int alphaBytesPerRow = 0;
    int clipMinX = 0;
    int clipMaxX = 0;
    int clipMinY = 0;
    int clipMaxY = 0;
    int frameMinX = 0;
    int frameMaxX = 0;
    int frameMinY = 0;
    int frameMaxY = 0;
    int bitmapType = 0;
    float fade = 0;
};

/// A tile's place in its layer's grid, column first; four bytes, as lists of them store it.
struct KRRTileCoordinates {
    std::uint16_t mColumn = 0;
    std::uint16_t mRow = 0;
    constexpr bool operator==(const KRRTileCoordinates&) const noexcept = default;
};
static_assert(sizeof(KRRTileCoordinates) == 4);

/// The shadow-clip bits a layer gives a tile for the edges it shares with neighbours, and that a
/// renderable's `absoluteClip` cuts its shadow with.
inline constexpr int KRRTileEdgeMinY = 1;
inline constexpr int KRRTileEdgeMaxY = 2;
inline constexpr int KRRTileEdgeMinX = 4;
inline constexpr int KRRTileEdgeMaxX = 8;

/// One rectangle of a compositor layer's pixel grid: the bitmap the renderable is drawn into
/// (grown by the layer's shadow buffer on every side), the shadowless bitmap while the layer has
/// mixed content, the blurred shadow, and a GL texture over each, made on first request.
///
/// A tile never draws its renderable: the layer renders into `shadowedContext` (and
/// `shadowlessContext`), then calls `buildShadow` and `updateTextures`, places the tile with
/// `offsetTo`, and collects the textures for blitting or the infos for reading pixels.
///
/// Textures read the bitmaps in place, so every path that frees or reallocates a bitmap first
/// waits for and releases its texture. The tile does not retain its layer, which owns it.
/// Main thread only.
class KRRTile : public Object {
    TV_OBJECT(KRRTile)
public:
    /// The size of a grid tile in device pixels: 1024 unless the user default "PigmaraTileSize"
    /// holds an integer from 1 to 2048; read once per process.
    static unsigned tileSize();
    /// The size rule itself, for the stored integer (0 when the default is absent).
    static unsigned tileSizeForDefault(long long stored);

    /// A tile bound to the layer with no bitmap yet.
    static Ref<KRRTile> create(KRRCompositorLayer* layer);
    /// With a colour bitmap for (−m, −m, width + 2m, height + 2m), m the layer's shadow buffer.
    static Ref<KRRTile> create(KRRCompositorLayer* layer, unsigned width, unsigned height);

    KRRCompositorLayer* layer() const noexcept { return m_layer; }
    /// Only the layer calls it, when it goes before its tiles do.
    void setLayer(KRRCompositorLayer* layer) noexcept { m_layer = layer; }

    /// Gives the tile the area of layer pixels (grown by the shadow buffer, size rounded up);
    /// bitmaps are reallocated only when the size changes, keeping their pixels.
    virtual void setArea(const Rect& area);
    /// Moves the bitmaps so that they begin at (trunc(x) − m, trunc(y) − m).
    void offsetTo(Point point);
    int pixelsWide() const noexcept { return m_layerInfo.frameMaxX - m_layerInfo.frameMinX + 1; }
    int pixelsHigh() const noexcept { return m_layerInfo.frameMaxY - m_layerInfo.frameMinY + 1; }

    virtual GraphicsContext* shadowedContext();
    /// Made on first request while the layer has mixed content and will use it; null otherwise.
    virtual GraphicsContext* shadowlessContext();
    virtual void beginningRendering() {}
    virtual void endingRendering() {}

    KRRTileCoordinates coordinates() const noexcept { return m_coords; }
    virtual void setCoordinates(KRRTileCoordinates coordinates) { m_coords = coordinates; }
    bool dirty() const noexcept { return m_dirty; }
    void setDirty(bool dirty) noexcept { m_dirty = dirty; }
    /// The layer's shadow buffer.
    int shadowBuffer() const;

    /// The colour bitmap, with its clip and fade refreshed.
    _KRRLayerInfo* layerInfo();
    /// The shadowless bitmap, refreshed; null unless the layer has and will use mixed content.
    _KRRLayerInfo* shadowlessInfo();
    /// The shadow placed and clipped for the renderable's current shadow; null without an
    /// enabled shadow.
    _KRRLayerInfo* shadowInfo();
    /// Rows of the tile's own colour buffer (one more than its height); 0 without one.
    int colorBufferRows() const noexcept { return m_colorBuffer ? m_colorBufferRows : 0; }
    /// The raw records, as they stand.
    const _KRRLayerInfo& rawLayerInfo() const noexcept { return m_layerInfo; }
    const _KRRLayerInfo& rawShadowInfo() const noexcept { return m_shadowInfo; }
    const _KRRLayerInfo& rawShadowlessInfo() const noexcept { return m_shadowlessInfo; }

    /// Builds the shadow from the colour bitmap with an enabled shadow; frees it otherwise.
    void buildShadow(const KRRShadow* shadow);
    virtual void constructShadowInfo(const KRRShadow& shadow);
    virtual void freeShadowData();
    virtual void freeShadowlessData();

    /// The texture of each bitmap (a `KRRTileTexture`, or a shared tile's allocation), made on
    /// first request; null without a bitmap, an empty clip or a GL session.
    virtual Object* texture();
    virtual Object* shadowTexture();
    virtual Object* shadowlessTexture();
    /// Uploads the colour and shadowless bitmaps' current pixels.
    virtual void updateTextures();
    virtual void invalidateTextureImages();
    virtual void waitForPendingTextureCommands();
    /// Releases the three textures; the bitmaps stay.
    virtual void clearTextures();

    /// Hit tests on the colour bitmap's alpha, in tile pixels from the tile's unmargined origin.
    bool pixelIsTransparent(Point point) const;
    bool rectIsTransparent(const Rect& rect) const;

protected:
    explicit KRRTile(KRRCompositorLayer* layer);
    ~KRRTile() override;

    /// The clip and fade every fetch of an info refreshes.
    void refreshClipAndFade(_KRRLayerInfo& info) const;
    /// The renderable's canvas's GL session, or null.
    KRXSessionContext* session() const;
    KRRRenderable* renderable() const;
    /// Frees the shadow bitmaps the tile owns; shared tiles own none.
    virtual void releaseShadowBuffers();
    /// Fills the alpha plane with the source's alpha blurred for the shadow at the layer's zoom
    /// and scaled by its opacity: a tent convolution on large tiles, the tent blur otherwise.
    bool blurShadowInto(const KRRShadow& shadow, const std::uint8_t* source, int sourceRowBytes, int width, int height,
                        std::uint8_t* alpha, int alphaRowBytes) const;
    /// The shadow radius in device pixels at the layer's zoom.
    int zoomedShadowRadius(const KRRShadow& shadow) const;
    Object* textureForInfo(Ref<KRRTileTexture>& slot, _KRRLayerInfo* info);
    void releaseTexture(Ref<KRRTileTexture>& slot);

    KRRCompositorLayer* m_layer;
    _KRRLayerInfo m_layerInfo;
    _KRRLayerInfo m_shadowlessInfo;
    _KRRLayerInfo m_shadowInfo;
    Ref<BitmapContext> m_cgContext;
    Ref<BitmapContext> m_shadowlessCGContext;
    KRRTileCoordinates m_coords;
    bool m_dirty = false;
    Ref<KRRTileTexture> m_texture;
    Ref<KRRTileTexture> m_shadowTexture;
    Ref<KRRTileTexture> m_shadowlessTexture;

private:
    /// (Re)allocates an info's buffer for the rectangle, keeping the old pixels, and its context;
    /// answers the rows allocated.
    int allocLayer(_KRRLayerInfo& info, std::unique_ptr<std::uint8_t[]>& buffer, const Rect& rect,
                    Ref<BitmapContext>* context);

    std::unique_ptr<std::uint8_t[]> m_colorBuffer;
    int m_colorBufferRows = 0;
    std::unique_ptr<std::uint8_t[]> m_shadowlessBuffer;
    std::unique_ptr<std::uint8_t[]> m_shadowAlphaBuffer;
    std::unique_ptr<std::uint8_t[]> m_shadowColorBuffer;
};
