#pragma once

#include "KRRTile.h"

class KRRSharedTileAllocation;
class KRRSharedTilePool;

/// The tile of a renderable that is small at the current zoom: its bitmaps are rectangles of the
/// canvas's shared blocks (`KRRSharedTilePool`) instead of buffers of its own, drawn through the
/// block's context and composited as parts of the block's texture. Shared tiles exist only in
/// single-tile layers, at coordinates (0, 0).
///
/// "KRRShareTiles" (on when absent) and "KRRShareTilesThreshold" (128 unless it holds 1 up to the
/// tile size) are read once per process.
class KRRSharedTile : public KRRTile {
    TV_OBJECT(KRRSharedTile)
public:
    static bool sharesTiles();
    static unsigned shareThreshold();
    /// The threshold rule for the stored integer (0 when absent) and a tile size.
    static unsigned shareThresholdForDefault(long long stored, unsigned tileSize);
    /// Sharing is on and both sides, rounded up, are below the threshold.
    static bool isShareableSize(Size size);

    static Ref<KRRSharedTile> create(KRRCompositorLayer* layer);
    /// Reported as misuse: shared tiles are sized by `setArea`; the size is ignored.
    static Ref<KRRSharedTile> create(KRRCompositorLayer* layer, unsigned width, unsigned height);

    void setCoordinates(KRRTileCoordinates coordinates) override;
    void setArea(const Rect& area) override;
    GraphicsContext* shadowedContext() override;
    GraphicsContext* shadowlessContext() override;
    void beginningRendering() override;
    void endingRendering() override;
    Object* texture() override;
    Object* shadowTexture() override;
    Object* shadowlessTexture() override;
    void updateTextures() override;
    void invalidateTextureImages() override;
    void waitForPendingTextureCommands() override;
    void constructShadowInfo(const KRRShadow& shadow) override;
    void freeShadowData() override;
    void freeShadowlessData() override;

    KRRSharedTileAllocation* shadowedAllocation() const noexcept { return m_shadowedAllocation.get(); }
    KRRSharedTileAllocation* shadowlessAllocation() const noexcept { return m_shadowlessAllocation.get(); }
    KRRSharedTileAllocation* shadowAllocation() const noexcept { return m_shadowAllocation.get(); }

protected:
    explicit KRRSharedTile(KRRCompositorLayer* layer);
    ~KRRSharedTile() override;

private:
    KRRSharedTilePool* pool() const;
    /// Gives the slot a colour allocation for the rectangle, keeping the old pixels unless the
    /// layer is completely invalid, and describes it in the info.
    void allocSharedLayer(_KRRLayerInfo& info, const Rect& rect, Ref<KRRSharedTileAllocation>* allocationPtr);

    Ref<KRRSharedTileAllocation> m_shadowedAllocation;
    Ref<KRRSharedTileAllocation> m_shadowlessAllocation;
    Ref<KRRSharedTileAllocation> m_shadowAllocation;
};
