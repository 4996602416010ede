#pragma once

#include "KRRFilterRep.h"
#include "KRRRenderable.h"

#include <QImage>

class Array;
class FilterImage;
class KRREffectGroupRenderableOwner;

/// Stands on the canvas in place of the renderables of one drawable that has a visible filter or
/// a blend mode, so that the filters and the blend act on the drawable's whole picture (fill,
/// stroke, text, shadow and reflection together), not on each piece.
///
/// The members keep their own compositor layers and tell the group of their changes (their back
/// pointer names it). On screen the group composites the members' layer pictures once, runs the
/// filter chain over the result and keeps that picture at the device size of the whole group; the
/// tiles of its own layer are crops of it, drawn with the blend mode. Drawn straight into a
/// context (printing, capture), the members are drawn afresh into a private bitmap at the
/// context's resolution and filtered, or, for a blend alone, drawn straight into the context.
///
/// In reflection mode (`actsAsReflectionOfUnshadowed`) the members draw as usual in their own
/// layers and the group adds only what the filters make of the members without their shadows.
///
/// Members are renderables or references to renderables. Main thread only.
class KRREffectGroupRenderable : public KRRRenderable {
    TV_OBJECT(KRREffectGroupRenderable)
public:
    /// A null owner is reported; the group is made all the same.
    static Ref<KRREffectGroupRenderable> create(KRREffectGroupRenderableOwner* owner);

    KRREffectGroupRenderableOwner* owner() const noexcept { return m_owner; }

    Array* renderables() const noexcept { return m_renderables.get(); }
    /// Nothing for the current array or an equal one; otherwise the old members are let go, the
    /// new ones pointed at the group, and the group's bounds and picture made anew.
    void setRenderables(Array* renderables);
    Array* filterReps() const noexcept { return m_filterReps.get(); }
    /// Nothing for the current array; otherwise erases, takes the reps and makes everything anew.
    void setFilterReps(Array* filterReps);
    /// The 2-D library's blend mode (0 the normal one: no blend). A change invalidates.
    int blendMode() const noexcept { return m_blendMode; }
    void setBlendMode(int blendMode);
    /// With a blend the group applies the opacity while drawing, so a change redraws it.
    void setOpacity(float opacity) override;
    bool hasIndependentOpacity() const noexcept { return m_hasIndependentOpacity; }
    void setHasIndependentOpacity(bool independent) noexcept { m_hasIndependentOpacity = independent; }
    bool actsAsReflectionOfUnshadowed() const noexcept { return m_actsAsReflectionOfUnshadowed; }
    void setActsAsReflectionOfUnshadowed(bool acts) noexcept { m_actsAsReflectionOfUnshadowed = acts; }

    bool hasBlend() const override { return m_blendMode != 0; }
    /// Whether some rep's filter info is visible.
    bool hasVisibleFilters() const;
    /// The members then composite their layers at 1.0 and the group applies the opacity once.
    virtual bool handlesOpacityForRenderables() const;
    float opacityForCompositorLayer() const override;
    float opacityForPrint() const override;
    bool needsSubcomposite() const override;
    bool canSubcomposite() const override;
    bool shouldInvalidateOnTranslation() const override;
    bool dynamicallyTranslating() const noexcept override { return false; }

    void setCanvas(KRRCanvas* canvas) override;
    Ref<Array> siblingRenderablesInGroup() const override;
    QString description() const override;

    /// A member changed in a canvas rectangle (`forInvalidate`) or was only erased. Reported, and
    /// nothing is marked, for a renderable that is neither a member nor referenced by one.
    virtual void renderable(KRRRenderable* member, const Rect& rect, bool forInvalidate);

    // Passed on to the members.
    void prepareToDraw() override;
    void flushCompositorLayer() override;
    void setClipRect(const Rect& rect) override;
    void addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info) override;
    void viewScaleDidChange() override;
    void blit() override;
    void temporarilyOffsetBy(Point delta) override;
    void discardTemporaryOffset() override;
    void subcompositeBehindRect(const Rect& rect, GraphicsContext& context) override;
    /// The group's own layer records first; in reflection mode then the members', front to back.
    void addLayersToArray(MutableArray* array) override;

    // Drawing.
    /// A tile of the group's own layer: the part of the group's picture under the rectangle
    /// (group coordinates), with the blend and opacity.
    void drawRect(const Rect& rect) override;
    void _setUpBlendInContext(GraphicsContext& context) override;
    void renderIntoContext(GraphicsContext& context) override;
    /// The filter chain at the canvas's view scale.
    Ref<FilterImage> applyFiltersToIXImage(const FilterImage& image);

    KRRFilterTransforms p_computeFilterTransformsWithScaledEffectedBounds(const Rect& bounds) const;
    Ref<FilterImage> p_applyFiltersToIXImage(const FilterImage& image, float viewScale);
    /// How far the filters spread the content of a canvas rectangle; the rectangle itself when
    /// they yield nothing, nothing bounded, or there is no visible filter.
    Rect p_filteredBoundsOfCanvasRect(const Rect& rect);
    Ref<FilterImage> p_filteredImageFromCompositorLayersWithViewScale(float viewScale);
    /// The group's picture over `scaled` (device pixels of the canvas rectangle), rows from the
    /// bottom of the group up; a null image when there is none. Kept when the whole group was
    /// asked for.
    QImage p_preBlendImageRefInCanvasRect(const Rect& canvasRect, const Rect& scaled, float viewScale);
    void p_releaseCachedPreBlendImage() { m_cachedPreBlendImage = QImage(); }
    bool hasCachedPreBlendImage() const noexcept { return !m_cachedPreBlendImage.isNull(); }
    /// The context's resolution over 72 dpi.
    float p_renderingOversamplingFactorInContext(const GraphicsContext& context) const;

protected:
    explicit KRREffectGroupRenderable(KRREffectGroupRenderableOwner* owner = nullptr);
    ~KRREffectGroupRenderable() override;

    Rect computeGeometricBounds() override;
    Rect computeAlignmentBounds() override;
    Rect computeEffectedBounds() override;

private:
    int p_indexOfMember(const KRRRenderable* renderable) const;

    KRREffectGroupRenderableOwner* m_owner; // not owned: the owner keeps the group
    Ref<Array> m_renderables;
    Ref<Array> m_filterReps;
    int m_blendMode = 0;
    bool m_hasIndependentOpacity = false;
    bool m_actsAsReflectionOfUnshadowed = false;
    QImage m_cachedPreBlendImage;
};
