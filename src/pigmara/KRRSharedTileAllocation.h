#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QImage>

#include <cstdint>

class BitmapContext;
class FilterImage;
class KRRCanvas;
class GraphicsContext;
class KRRSharedTileBlock;
class KRRSharedTilePool;
struct _KRRLayerInfo;

/// One rectangle of a shared block, held by a shared tile for one of its bitmaps; it stands in
/// for the tile texture in the blit and draws as a part of its block's texture. It gives its
/// rectangle back to the pool when it goes. `layerInfo` is the tile's record describing it.
class KRRSharedTileAllocation : public Object {
    TV_OBJECT(KRRSharedTileAllocation)
public:
    static Ref<KRRSharedTileAllocation> create(KRRSharedTilePool* pool, KRRSharedTileBlock* block, unsigned x,
                                               unsigned y, unsigned width, unsigned height);

    unsigned x() const noexcept { return m_x; }
    unsigned y() const noexcept { return m_y; }
    unsigned width() const noexcept { return m_width; }
    unsigned height() const noexcept { return m_height; }
    KRRSharedTileBlock* block() const noexcept { return m_block.get(); }
    _KRRLayerInfo* layerInfo() const noexcept { return m_layerInfo; }
    void setLayerInfo(_KRRLayerInfo* info) noexcept { m_layerInfo = info; }

    int bytesPerRow() const;
    /// The first byte of the rectangle in the block.
    std::uint8_t* data() const;
    BitmapContext* cgContext() const;
    /// Clips the block's context to the rectangle and moves its origin there, so that drawing at
    /// (0, 0) … (width, height) lands in it; `endingRendering` restores the context.
    void beginningRendering();
    void endingRendering();
    /// Marks the rectangle changed in its block.
    void updateTexture();
    void invalidateTextureImages();
    void waitForPendingTextureCommands();
    /// Copies the other allocation's pixels in, top-left aligned, as many as both hold.
    void copyFromAllocation(const KRRSharedTileAllocation* oldAllocation);

    // As a texture.
    Size rectSize() const noexcept { return Size::make(float(m_width), float(m_height)); }
    /// The clip origin of the tile's record in canvas units.
    Point offset() const;
    /// Draws the rectangle's part of the block texture where the tile was placed (scale 1 / view
    /// scale in the blit); the other arguments are not used.
    void drawAtOffset(Point offset, float scale, float opacity, bool highDetail);
    void drawImageInContext(GraphicsContext& context);
    /// The same at the given alpha instead of the record's fade.
    void drawImageInContext(GraphicsContext& context, float alpha);
    void drawImageInContext(GraphicsContext& context, Point offset, float scale, const Rect& rect);
    /// The rectangle's part of the block image, moved to the tile's clip origin in device pixels
    /// (y down); null, and reported, without a layer record.
    Ref<FilterImage> ixImageInCanvas(KRRCanvas* canvas);

protected:
    KRRSharedTileAllocation(KRRSharedTilePool* pool, KRRSharedTileBlock* block, unsigned x, unsigned y,
                            unsigned width, unsigned height);
    ~KRRSharedTileAllocation() override;

private:
    const QImage& image();

    Ref<KRRSharedTilePool> m_pool;
    Ref<KRRSharedTileBlock> m_block;
    unsigned m_x;
    unsigned m_y;
    unsigned m_width;
    unsigned m_height;
    _KRRLayerInfo* m_layerInfo = nullptr;
    QImage m_cgImage;
    std::size_t m_depth = 0;
};
