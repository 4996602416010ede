#pragma once

#include "RZGridBagAutolayout.h"
#include "RZGridBagLayoutEngine.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class Image;
class RZGridBagLayoutConstraints;
class RZPageInfo;
class RZPageModel;
class RZPageRegionLayerInfo;

/// A page layout style: one of six fixed arrangements of the four regions on a grid of four
/// columns and four rows.
using RZPageLayoutStyle = std::int32_t;

/// The grid-bag engine of one page: its container is the page info, its regions are the drawables
/// containers of the four region layers, and its constraints come from the table of the page
/// style's layout style (9 when the style names none), loaded on the first automatic layout.
///
/// Automatic layout sizes the page to fit its regions. Editing switches it off for a while with
/// nested disables (and region resizing too, during a drag); a layout asked for meanwhile is
/// remembered and runs when the last disable is matched.
class RZPageModelLayoutEngine : public RZGridBagLayoutEngine, public RZGridBagAutolayout {
    TV_OBJECT(RZPageModelLayoutEngine)
public:
    /// An engine for the page model's page info, registering its region layers. The page model is
    /// not retained.
    static Ref<RZPageModelLayoutEngine> initWithPageModel(RZPageModel* pageModel, RZPageInfo& pageInfo);
    /// The engine of the page model's loaded page info; none (reported) while nothing is loaded.
    static Ref<RZPageModelLayoutEngine> initWithPageModel(RZPageModel& pageModel);

    RZPageModel* pageModel() const noexcept { return mPageModel; }
    RZPageInfo* pageInfo() const;
    /// Adds the layer under its type; a second layer of a type replaces the first (reported).
    void addPageRegionLayerInfo(RZPageRegionLayerInfo& layer);
    RZPageRegionLayerInfo* layerInfoForIdentifier(const QString& layerType) const;
    /// The style whose constraints are loaded; 0 when none is.
    RZPageLayoutStyle layoutStyle() const noexcept { return mCurrentLayoutStyle; }

    /// Arranges the regions while region resizing is enabled; otherwise remembers that a layout
    /// was skipped.
    void layout() override;
    void autoLayoutPageToFitRegions();
    void autoLayoutForPageLayoutStyleChange();

    void disableRegionAutolayout() override;
    /// Reports an enable without a matching disable; runs a skipped autolayout when both
    /// switches are on again.
    void enableRegionAutolayout() override;
    void disableRegionResizing();
    void enableRegionResizing();
    bool regionAutolayoutEnabled() const noexcept { return mAutolayoutDisabledCount <= 0 && regionResizingEnabled(); }
    bool regionResizingEnabled() const noexcept { return mResizingDisabledCount < 1; }

    /// The constraints of each region of the style, by layer type. Identifiers other than exactly
    /// the four region types are reported ("Missing regions"); an unsupported style is reported
    /// and gives an empty table.
    static std::map<QString, Ref<RZGridBagLayoutConstraints>> constraintsForRegionIdentifiers(
        const QStringList& identifiers, RZPageLayoutStyle style);

    /// A 16 by 16 icon of the style: each region's cells filled in its colour and framed in
    /// black, the whole framed in black. An unsupported style is reported and shows only the frame.
    static Ref<Image> imageForLayoutStyle(RZPageLayoutStyle style);
    /// A 23 by 23 icon of the stacking: four overlapping squares in the colours of the code's
    /// regions, bottom first; a byte that names no region shows the colour of an unknown type.
    static Ref<Image> imageForLayoutZOrder(std::uint32_t code);

    /// The page style's layout style, 9 when it stores none.
    RZPageLayoutStyle pageLayoutStyle() const;
    void pLoadConstraintsForLayoutStyleIfNecessary();
    Size pValidatedPageSizeForSize(Size size);
    void pLayoutPageIfNecessaryForNewPageSize(Size size);
    void pAutolayoutIfPreviouslySkipped();

protected:
    RZPageModelLayoutEngine(RZPageModel* pageModel, RZPageInfo& pageInfo);
    ~RZPageModelLayoutEngine() override;

private:
    RZPageModel* mPageModel;
    std::map<QString, Ref<RZPageRegionLayerInfo>> mIdentifierToLayerInfoMap;
    RZPageLayoutStyle mCurrentLayoutStyle = 0;
    std::int32_t mAutolayoutDisabledCount = 0;
    std::int32_t mResizingDisabledCount = 0;
    bool mSkippedLayoutStyleUpdate = false;
    bool mSkippedLayout = false;
    bool mRunningSkippedAutolayout = false;
};
