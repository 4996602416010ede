#pragma once

#include "RZGridBagLayoutRegion.h"
#include "RZPageRegionTag.h"

#include "KRDContainer.h"
#include "KRDGeometric.h"

#include <vector>

class KRDDrawableInfo;
class KRDDrawableRep;
class MutableSet;
class RZPageInfo;
class RZPageModel;
class RZPageModelLayoutEngine;
class RZPageRegionLayerInfo;

/// One page region as a grid-bag layout region and as the geometric container of the drawables
/// on its region layer: drawables are placed relative to the region's frame.
///
/// The region keeps apart the drawables bound to it for good (permanent), those of them its size
/// must fit, and the drawables not bound here that its size must fit as well; which is which the
/// page info decides. Its preferred size grows to fit them, its frame keeps permanent drawables
/// inside it, and it limits how far a drawable can be dragged. The layer and the layout engine
/// are not owned: the layer owns the region, the page's layout engine outlives its regions' use.
class RZPageRegionDrawablesContainer : public RZGridBagLayoutRegion, public KRDContainer, public KRDGeometric {
    TV_OBJECT(RZPageRegionDrawablesContainer)
public:
    /// A region named after its layer's type, with no drawables filed.
    static Ref<RZPageRegionDrawablesContainer> initWithRegionIdentifier(const QString& layerType);

    RZPageRegionLayerInfo* layer() const noexcept { return mLayer; }
    /// Refiles the drawables: those of an old layer are taken out (its drawables lose this
    /// container when the new layer is none), those of the new one filed.
    void setLayer(RZPageRegionLayerInfo* layer);
    /// Every drawable of the layer loses its container, without notification, and the layer is
    /// forgotten.
    void releaseLayer();
    RZPageModelLayoutEngine* layoutEngine() const noexcept { return mLayoutEngine; }
    void setLayoutEngine(RZPageModelLayoutEngine* engine) noexcept { mLayoutEngine = engine; }
    RZPageRegionTag regionTag() const;
    /// The page of the layer as a web page, or none.
    RZPageInfo* pageInfo() const;
    /// The page model of the layer's page, or none.
    RZPageModel* pageModel() const;
    bool autohideTracksTaggedDrawableVisibility() const noexcept { return mAutohideTracksTaggedDrawableVisibility; }
    void setAutohideTracksTaggedDrawableVisibility(bool tracks) noexcept { mAutohideTracksTaggedDrawableVisibility = tracks; }
    std::int32_t numberOfTaggedDrawables() const noexcept { return mNumberOfTaggedDrawables; }
    bool isPreferredSizeDirty() const noexcept { return mPreferredSizeDirty; }

    // Bookkeeping, called by the region layer for every drawable it gains or loses.
    void layerDidAddDrawable(KRDDrawableInfo& drawable);
    void layerDidRemoveDrawable(KRDDrawableInfo& drawable);
    bool isPermanentRegionDrawable(const KRDDrawableInfo& drawable) const;
    bool isPermanentFittedRegionDrawable(const KRDDrawableInfo& drawable) const;
    bool isNonPermanentFittedDrawable(const KRDDrawableInfo& drawable) const;
    /// Whether the drawable is filed in that set of this region (not whether it belongs there).
    bool holdsPermanentDrawable(const KRDDrawableInfo& drawable) const;
    bool holdsPermanentFittedDrawable(const KRDDrawableInfo& drawable) const;
    bool holdsNonPermanentFittedDrawable(const KRDDrawableInfo& drawable) const;
    bool hasFittedRegionInfoSnapshot() const noexcept { return mHasSnapshot; }

    // The drag snapshot: while there is one, the preferred size fits the snapshot instead of the
    // live set of non-permanent fitted drawables.
    void markFittedRegionInfoSnapshot();
    void remarkFittedRegionSnapshotForDrawables(const std::vector<KRDDrawableInfo*>& drawables);
    void clearFittedRegionInfoSnapshot();

    /// Moves the drawable back inside the region (undoably); a region of zero size moves nothing.
    /// With `overflow`, and region resizing on, regions that may grow let the drawable stay below.
    void constrainDrawableToRegion(KRDDrawableInfo& drawable, bool overflow);
    /// The size that fits the fitted drawables (but those ignored), at least the minimum size.
    Size calculatePreferredSizeIgnoringDrawables(const std::vector<KRDDrawableInfo*>* ignored) const;
    /// The part of a drag offset that the drawable may really use: a permanent drawable stays in
    /// its region, a fitted one does not go below the page content while regions cannot grow. A
    /// drag is shortened or reversed, never lengthened.
    Point boundaryConstrainedOffsetForMovingDrawableRep(const KRDDrawableRep& rep, Point offset) const;
    /// `R` (relative to the frame's origin) moved right and down to the region's left and top
    /// edges and back left (and up, unless vertical overflow is allowed) until its far edge is in.
    Rect pRectByConstrainingRelativeRectToRegionFrame(const Rect& rect, bool allowOverflowForAutosizing) const;

    // The layout region.
    /// Unchanged frames do nothing; a new one tells the drawables and keeps permanent fitted ones
    /// inside, with autolayout off meanwhile.
    void setFrame(const Rect& frame) override;
    bool isVisible() const override;
    Size minimumSize() const override;
    /// Recomputes a dirty preferred size first while region autolayout is on.
    Size preferredSize() const override;
    Size maximumSize() const override;

    // Geometry, so that drawables can treat the region as their geometric container.
    Ref<KRDAffineGeometry> geometry() const override;
    Ref<KRDAffineGeometry> relativeGeometry() const override;
    Ref<KRDAffineGeometry> geometryRelativeToObject(const KRDGeometric* object) const;
    Object* geometricContainer() const override { return nullptr; }
    void geometricContainerPropertiesChanged(const Set&) override {}
    Ref<Set> geometricPropertiesAffectingContents() const override;
    Ref<Set> geometryProperties() const;
    Ref<Set> geometryPropertiesAffectingTransform() const;
    Ref<Set> geometryPropertiesForChangingFromFrame(const Rect& from, const Rect& to) const;
    /// Tells every drawable of the layer that the region's geometry changed.
    void sendChangeNotificationForProperties(const Set& properties);
    bool isPostingFrameChangeNotification() const noexcept { return mPostingFrameChangeNotification; }

    /// A drawable of the layer changed; ignored while the region tells its drawables of its own
    /// change.
    void drawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties) override;

protected:
    explicit RZPageRegionDrawablesContainer(const QString& layerType);
    ~RZPageRegionDrawablesContainer() override;

private:
    using DrawableSet = std::vector<Ref<KRDDrawableInfo>>;
    static bool setHolds(const DrawableSet& set, const KRDDrawableInfo& drawable);
    static void setAdd(DrawableSet& set, KRDDrawableInfo& drawable);
    static void setRemove(DrawableSet& set, const KRDDrawableInfo& drawable);
    bool isTaggedDrawable(const KRDDrawableInfo& drawable) const;
    bool regionAutolayoutEnabled() const;
    bool regionResizingEnabled() const;
    bool allowsVerticalOverflow() const;
    void recalculatePreferredSizeIfNeeded() const;
    void pConstrainPermanentDrawableToRegion(KRDDrawableInfo& drawable);
    Size storedSizeIfVisible(Size stored) const;

    RZPageRegionLayerInfo* mLayer = nullptr;
    RZPageModelLayoutEngine* mLayoutEngine = nullptr;
    DrawableSet mPermanentRegionDrawables;
    DrawableSet mPermanentFittedRegionDrawables;
    DrawableSet mNonPermanentFittedRegionDrawables;
    DrawableSet mNonPermanentFittedRegionDrawablesSnapshot;
    bool mHasSnapshot = false;
    bool mAutohideTracksTaggedDrawableVisibility = false;
    std::int32_t mNumberOfTaggedDrawables = 0;
    bool mPreferredSizeDirty = false;
    bool mPostingFrameChangeNotification = false;
};
