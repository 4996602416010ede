#pragma once

#include "Object.h"

#include <vector>

class KRRCanvas;
class KRRSharedTileAllocation;
class KRRSharedTileBlock;

/// The shared bitmaps of one canvas: blocks of 32-bit colour pixels and blocks of 8-bit alpha
/// (black shadows), each backed by one GL texture, out of which small renderables' tiles get
/// their rectangles. Blocks are tried first fit in creation order, made when none has room and
/// discarded as soon as their last allocation comes back.
///
/// Uploads are deferred: a changed allocation marks its block dirty, and once per frame, before
/// any blit, `updateTexturesIfNecessary` uploads each dirty block whole.
///
/// The canvas owns its pool (not retained back); allocations retain the pool. Main thread only.
class KRRSharedTilePool : public Object {
    TV_OBJECT(KRRSharedTilePool)
public:
    static Ref<KRRSharedTilePool> create(KRRCanvas* canvas);

    /// The canvas whose GL session the block textures use; null after `forgetCanvas`.
    KRRCanvas* canvas() const noexcept { return m_canvas; }

    /// A w × h rectangle of a colour or alpha block; null when it is larger than a block.
    Ref<KRRSharedTileAllocation> allocate(unsigned width, unsigned height, bool forColor);
    /// Gives the rectangle back; an emptied block goes.
    void releaseAllocation(KRRSharedTileAllocation* allocation);
    /// Uploads every block changed since the last call, colour blocks first.
    void updateTexturesIfNecessary();
    /// Every block drops its texture and the pool forgets its canvas; sent as the canvas goes.
    void forgetCanvas();

    const std::vector<Ref<KRRSharedTileBlock>>& colorBlocks() const noexcept { return m_colorBlocks; }
    const std::vector<Ref<KRRSharedTileBlock>>& alphaBlocks() const noexcept { return m_alphaBlocks; }

protected:
    explicit KRRSharedTilePool(KRRCanvas* canvas);
    ~KRRSharedTilePool() override;

private:
    KRRCanvas* m_canvas;
    std::vector<Ref<KRRSharedTileBlock>> m_colorBlocks;
    std::vector<Ref<KRRSharedTileBlock>> m_alphaBlocks;
};
