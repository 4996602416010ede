#pragma once

#include "RZGridBagContainer.h"
#include "RZPageRegionTag.h"

#include "KRDPageInfo.h"

#include <QString>

#include <cstdint>
#include <vector>

class Color;
class KRDDrawableInfo;
class KRDDrawableStorage;
class KRDLayer;
class KRDLayerInfo;
class RZPageModel;
class RZPageRegionDrawablesContainer;
class RZPageRegionLayerInfo;
class RZPageStyle;

/// The page of a web page: five layers (the navigation bar, main body, header and footer regions
/// and the sticky layer on top), stacked in the page style's z-order, and the page style that
/// limits the regions' sizes. It is the container of the page's grid-bag layout.
///
/// Layers are named by their logical index everywhere (0 navigation bar, 1 main body, 2 header,
/// 3 footer, 4 sticky); the style's z-order turns it into the place in the layer list.
class RZPageInfo : public KRDPageInfo, public RZGridBagContainer {
    TV_OBJECT(RZPageInfo)
public:
    /// Holds the style (raising its usage count), takes the body's minimum size as the page size,
    /// makes the five layers and stacks them in the style's z-order.
    static Ref<RZPageInfo> initWithStyle(RZPageStyle& style, KRDDrawableStorage* owner);

    RZPageStyle* pageStyle() const noexcept { return mPageStyle.get(); }
    /// The page model that loaded this page; not owned.
    RZPageModel* pageModel() const noexcept { return mPageModel; }
    void setPageModel(RZPageModel* pageModel) noexcept { mPageModel = pageModel; }

    Point origin() const override { return Point::zero(); }
    Size size() const override { return KRDPageInfo::size(); }
    bool shouldAffectDefaultImageMask() const { return false; }

    /// The layer at a logical index, or none when the z-order cannot place it.
    KRDLayer* layerAtZOrder(std::uint32_t logicalIndex) const;
    /// The logical index of a layer; the not-found index for a layer not on the page.
    std::uint32_t zOrderOfLayer(const Object& layer) const;
    /// The first layer of the type; a type no layer has is reported and gives none.
    KRDLayer* layerForType(const QString& layerType) const;
    /// The navigation bar, main body, header and footer layers, in this order, leaving out any
    /// that is missing.
    std::vector<RZPageRegionLayerInfo*> layersForGridBagLayout() const;
    Size mainBodySize() const;
    /// The storage's document; none outside a document or without a storage.
    Object* document() const;
    /// The logical layer a new or moved drawable goes to: the suggested region's layer (the main
    /// body without one, or for a region of another page), unless the drawable is tagged: the
    /// region, navigation bar, header and footer keys name their layer, and another tagged
    /// drawable without a suggestion goes to the region its page style's attributes give.
    std::int32_t preferredLayerIndexForInsertionOfDrawable(const KRDDrawableInfo& drawable,
                                                           const RZPageRegionDrawablesContainer* suggested) const;

    std::uint32_t layoutZOrderProperty() const;
    /// Restacks the layers (their drawables stay in them), then stores the code in the style.
    void setLayoutZOrderProperty(std::uint32_t code);

    /// The page model's tagged-drawable key of the drawable, or a null string.
    QString taggedDrawableKeyForDrawable(const KRDDrawableInfo& drawable) const;
    /// The region whose size must fit the drawable: by its tagged-drawable key, or for a widget the
    /// region it sits in; −1 for none.
    RZPageRegionTag fittedRegionForDrawable(const KRDDrawableInfo& drawable) const;
    /// The region a tagged drawable can never leave; −1 for none.
    RZPageRegionTag permanentRegionForDrawable(const KRDDrawableInfo& drawable) const;
    /// The size the region may take: the body within its style limits (only its minimum where it
    /// cannot be resized), header and footer at least their style heights, others as asked.
    Size validateSize(Size size, const RZPageRegionDrawablesContainer& container) const;

protected:
    RZPageInfo();
    ~RZPageInfo() override;

private:
    /// Appends the region layers (by logical index) in the code's order, then the sticky layer.
    void pAddLayersInZOrder(std::uint32_t code, const std::vector<Ref<KRDLayerInfo>>& regionLayers, KRDLayerInfo& sticky);

    Ref<RZPageStyle> mPageStyle;
    RZPageModel* mPageModel = nullptr;
};

/// The colour of a region in the layout icons: calibrated RGB of 8-bit values; pure red for a
/// type that is no region.
Ref<Color> RZColorForLayerType(const QString& layerType);
