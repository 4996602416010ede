#pragma once

#include "KRRTile.h"

#include "KRXChunkableTexture.h"

#include "Geometry.h"
#include "Range.h"

#include <QByteArray>
#include <QImage>

#include <map>
#include <unordered_map>
#include <vector>

class Dictionary;
class KRRProvidesFinalTexture;
class KRRRenderable;
class KRXChunkName;
class KRXRectCollection;
class KRXSessionContext;
class KRXTexturedRectangle;
class MutableArray;

/// The renderables of one object as GL textures for an animated build or transition.
///
/// Renderables are added in chunks, each with a build stage and a z order. The effect that drives
/// the set gives every chunk a visibility and calls `doneSettingVisibilities`; the set then
/// flattens the chunks into as few textures as those visibilities allow: settled chunks at
/// neighbouring z orders share one texture, chunks that animate on their own get their own (with
/// their shadows in separate textures beneath unless `keepShadowWithLayer`). A texture is made
/// from the bitmaps the renderables' compositor layers already hold, not by drawing them again,
/// composited at each piece's fade divided by the global opacity and given the global opacity
/// itself, so that every piece keeps its own fade while the object fades as a whole.
///
/// Geometry is in device pixels of the renderables' canvas, moved by the origin of the session's
/// slide rectangle. Main thread, with the canvas's GL context current while textures are made.
class KRRTextureSet : public KRXChunkableTexture {
    TV_OBJECT(KRRTextureSet)
public:
    /// The styles a texture is made in from each renderable's pieces.
    enum Style : int {
        StyleShadowsOnly = 0,
        StyleContentWithoutShadows = 1,
        StyleShadowsBelowContent = 2,
        StyleContentWithOwnShadows = 3,
    };

    /// The session is retained, the source not. A global opacity at or below 0.02 becomes 0.01.
    /// A null session makes a set that holds chunks but makes no texture.
    static Ref<KRRTextureSet> create(KRXSessionContext* session, bool allowActiveCollapse, float globalOpacity,
                                     KRRProvidesFinalTexture* finalTextureSource);

    // Adding chunks. The set keeps the array itself: the caller must not change it afterwards.
    Ref<KRXChunkName> addRenderables(Ref<Array> renderables, int zOrder, int chunkStage,
                                     Dictionary* renderableAttributes = nullptr);
    Ref<KRXChunkName> addRenderable(KRRRenderable* renderable, int zOrder, int chunkStage,
                                    Dictionary* renderableAttributes = nullptr);
    /// A centre in canvas units, replacing an earlier one.
    void setCenterForChunk(Point center, const KRXChunkName* chunk);
    /// A point value, or null.
    Ref<Object> centerForChunk(const KRXChunkName* chunk) const;

    // KRXChunkableTexture.
    Ref<Array> chunks() const override;
    int chunkStages() const override { return m_maxChunkStage; }
    Ref<Array> sortedZValues() const override;
    Ref<Array> chunksAtZ(int zOrder) const override;
    Ref<Array> renderablesForChunk(const KRXChunkName* chunk) const override;
    void setChunkVisibility(const KRXChunkName* chunk, int visibility) override;
    int chunkVisibility(const KRXChunkName* chunk) const override;
    Ref<Array> visibleTextures() override;
    int textureVisibility(const KRXTexturedDrawable* texture) const override;
    Ref<Array> chunksForTexture(const KRXTexturedDrawable* texture) const override;
    Range activeChunkIndices() const override { return m_activeChunkIndices; }
    void doneSettingVisibilities() override;

    // KRXTexturedDrawable.
    int tdUniqueID() const override { return m_tdUniqueID; }
    /// Kept for the effect; drawing does not apply it.
    float opacity() const override { return m_opacity; }
    void setOpacity(float opacity) override { m_opacity = opacity; }
    Point offset() const override { return m_offset; }
    void setOffset(Point offset) override { m_offset = offset; }
    Rect boundingRect() const override { return m_bounds; }
    Size rectSize() const override { return m_bounds.size; }
    Point center() const override { return m_center; }
    void setCenter(Point center) { m_center = center; }
    /// Every texture back to front at the set's offset plus the given one; the opacity goes to
    /// every texture unchanged.
    void drawAtOffset(Point offset, float scale, float opacity, bool highDetail) override;
    void drawSubrect(Rect part, Point offset, float scale, float opacity) override;
    void updateTextures() override;
    void setTextureUpdateTarget(Object* target, Selector selector) override;
    bool hasSingleTexture() override { return false; }
    /// Raises: the set never has a single texture.
    unsigned singleTextureName() override;
    unsigned singleTextureTarget() override;
    Size singleTextureSize() override { return Size{}; }
    bool singleTextureInvertedY() const override { return false; }
    void enableTarget() override {}
    void setBlendingFunction() override {}
    void setGLColorForOpacity(float) override {}
    /// That of the most recent final texture; 0 without one.
    int alphaType() const override;
    /// The source's final texture for the stage, cached for the last stage asked; null for a
    /// negative stage or without a source.
    Ref<KRXTexturedDrawable> finalTextureForStage(int stage);

    // Settings.
    Object* info() const noexcept { return m_info.get(); }
    void setInfo(Ref<Object> info) { m_info = std::move(info); }
    float globalOpacity() const noexcept { return m_globalOpacity; }
    bool allowsActiveCollapse() const noexcept { return m_allowActiveCollapse; }
    bool ignoreShadows() const noexcept { return m_ignoreShadows; }
    /// Takes effect at the next rebuild.
    void setIgnoreShadows(bool ignore) noexcept { m_ignoreShadows = ignore; }
    bool shadowsOnly() const noexcept { return m_shadowsOnly; }
    void setShadowsOnly(bool shadowsOnly);
    bool keepShadowWithLayer() const noexcept { return m_keepShadowWithLayer; }
    /// Keeping shadows with their layers turns active collapse off, and the other way round.
    void setKeepShadowWithLayer(bool keep);
    bool texturesDirty() const noexcept { return m_texturesDirty; }
    KRXSessionContext* session() const noexcept { return m_session.get(); }

    // Flattening.
    /// A bitmap the flattening made, with its pixels: frame and clip are the union of the
    /// pieces' clips, the colour data its own (rows padded to 16 bytes), type 10, fade 1.0.
    struct Composite {
        _KRRLayerInfo info;
        QByteArray colorData;
    };
    /// The pieces composited into one bitmap, the last one first, each at its fade divided by
    /// the global opacity; a fade at or below 0.02 is raised to 0.01 in the piece's own record.
    /// Alpha-only pieces paint black through their coverage. An empty list gives an empty bitmap.
    static Composite layerAndShadowInfoForLayers(const std::vector<_KRRLayerInfo*>& pieces, float globalOpacity);
    /// The pieces of each renderable that the style picks, front-most renderable first, shadows
    /// of style 2 after every content; each renderable's layer is prepared first.
    std::vector<_KRRLayerInfo*> piecesForRenderables(const Array& renderables, int style);
    /// One texture of the pieces, placed at its offset in the set; null when the style picks
    /// nothing or the set has no session.
    Ref<KRXTexturedRectangle> createTextureFromRenderables(const Array& renderables, int style);
    /// The clip in slide coordinates.
    Rect rectForLayer(const _KRRLayerInfo& info) const;
    static int computeClipOffset(const _KRRLayerInfo& info);
    /// The record's pixels as an image at its fade (black through the coverage for alpha bitmaps).
    static QImage imageFromLayer(const _KRRLayerInfo& info);
    /// Logs the slide origin and the record's frame and clip rectangles.
    void printLayers(const _KRRLayerInfo& info) const;

    QString description() const override;

protected:
    KRRTextureSet(KRXSessionContext* session, bool allowActiveCollapse, float globalOpacity,
                  KRRProvidesFinalTexture* finalTextureSource);
    ~KRRTextureSet() override;

    void emphasisEffectTransformsChanged() override;

private:
    void rebuildIfDirty();
    void recomputeBounds();
    /// Makes at most one texture from the renderables and registers it with the chunks.
    void flattenRenderables(MutableArray& renderables, int visibility, MutableArray& chunks, int style, bool clear);
    void recomputeCenterForSubtextures();
    Point slideOrigin() const;

    Ref<KRXSessionContext> m_session;
    KRRProvidesFinalTexture* m_finalSource = nullptr;
    bool m_texturesDirty = false;
    Point m_center;
    Rect m_bounds;
    float m_opacity = 1.0f;
    float m_globalOpacity = 1.0f;
    Point m_offset;
    Ref<Object> m_info;
    bool m_allowActiveCollapse = false;
    bool m_keepShadowWithLayer = false;
    int m_tdUniqueID = 0;
    bool m_ignoreShadows = false;
    bool m_shadowsOnly = false;
    Ref<Object> m_textureUpdateTarget;
    Selector m_textureUpdateSelector;
    Ref<KRXRectCollection> m_subBounds;
    std::vector<Ref<Array>> m_renderablesForChunk;
    std::map<int, Ref<MutableArray>> m_chunksAtZ;
    Ref<MutableArray> m_allChunks;
    std::unordered_map<const KRXChunkName*, int> m_chunkVisibility;
    int m_chunkNameIndex = 0;
    int m_maxChunkStage = 0;
    std::unordered_map<const KRXChunkName*, Point> m_centerForChunk;
    Ref<MutableArray> m_textures;
    std::unordered_map<const KRXTexturedDrawable*, int> m_textureVisibility;
    std::unordered_map<const KRXTexturedDrawable*, Ref<Array>> m_chunksForTexture;
    Range m_activeChunkIndices = Range::make(2147483647u, 2147483649u);
    int m_recentFinalTextureStage = -1;
    Ref<KRXTexturedDrawable> m_recentFinalTexture;
};
