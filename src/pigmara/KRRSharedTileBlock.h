#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QImage>

#include <cstdint>
#include <vector>

class BitmapContext;
class FilterImage;
class KRRBlockAllocator;
class KRRSharedTileAllocation;
class KRRSharedTilePool;
class KRRTileTexture;

/// One shared bitmap of a tile pool: `height` rows of `bytesPerRow` bytes (4 a pixel for colour,
/// 1 for alpha, rounded up to 16), zero-filled, row 0 on top; its allocator, the union of the
/// allocations changed since the last upload, and a GL texture over the pixels made on first
/// request. Only colour blocks are drawn into; alpha blocks are written as planes.
class KRRSharedTileBlock : public Object {
    TV_OBJECT(KRRSharedTileBlock)
public:
    /// 1024 unless the user default "KRRShareTilesBlockSize" holds 1 to 8192; read once.
    static unsigned defaultBlockDimension();
    /// The rule itself for the stored integer (0 when absent).
    static unsigned blockDimensionForDefault(long long stored);

    static Ref<KRRSharedTileBlock> create(KRRSharedTilePool* pool, bool forColor);
    static Ref<KRRSharedTileBlock> create(KRRSharedTilePool* pool, bool forColor, unsigned width, unsigned height);

    KRRSharedTilePool* pool() const noexcept { return m_pool; }
    unsigned width() const noexcept { return m_width; }
    unsigned height() const noexcept { return m_height; }
    bool isColor() const noexcept { return m_isColor; }
    int bytesPerRow() const noexcept { return m_bytesPerRow; }
    std::uint8_t* data() noexcept { return m_data.data(); }

    /// A rectangle where the allocator finds room, or null.
    Ref<KRRSharedTileAllocation> allocate(unsigned width, unsigned height);
    void releaseAllocation(KRRSharedTileAllocation* allocation);
    bool isEmpty() const;
    KRRBlockAllocator* allocator() const noexcept { return m_allocator.get(); }

    /// The drawing context over a colour block, made on first request; an alpha block reports
    /// the request and answers null.
    BitmapContext* cgContext();
    /// The GL texture over the block, made on first request; null without a GL session.
    KRRTileTexture* texture();
    /// The union of changed allocations in block pixels; the zero rectangle when clean.
    const Rect& dirtyRect() const noexcept { return m_dirtyRect; }
    void updateTextureForAllocation(const KRRSharedTileAllocation* allocation);
    /// Uploads the whole block when something in it changed, and makes it clean.
    void updateTexturesIfNecessary();
    void waitForPendingTextureCommands();
    void invalidateImage();
    void clearTexture();
    /// The block's pixels as an image over its memory (an alpha image for an alpha block).
    const QImage& cgImage();
    /// The pixels as an image of the filter engine with the block's rows running down from
    /// y = 0, as its texture holds them, read from the block's memory (so there is one also
    /// before the texture is made). Kept until the pixels change.
    Ref<FilterImage> ixImage();

protected:
    KRRSharedTileBlock(KRRSharedTilePool* pool, bool forColor, unsigned width, unsigned height);
    ~KRRSharedTileBlock() override;

private:
    KRRSharedTilePool* m_pool;
    bool m_isColor;
    unsigned m_width;
    unsigned m_height;
    int m_bytesPerRow;
    std::vector<std::uint8_t> m_data;
    Ref<KRRBlockAllocator> m_allocator;
    Rect m_dirtyRect;
    Ref<BitmapContext> m_cgContext;
    Ref<KRRTileTexture> m_texture;
    QImage m_cgImage;
    Ref<FilterImage> m_ixImage;
};
