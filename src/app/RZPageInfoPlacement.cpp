// Where drawables go on a web page: the layer a new or moved drawable belongs to.

#include "RZPageInfo.h"

#include "RZDrawableStorage.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageRegionTag.h"
#include "RZPageStyle.h"
#include "RZPageTaggedDrawableAttributes.h"

#include "KRDDrawableInfo.h"
#include "KRDDrawableStorage.h"

#include "Range.h"

namespace {
constexpr std::int32_t kMainBodyLayerIndex = 1;
}

Object* RZPageInfo::document() const
{
    KRDDrawableStorage* owner = storage();
    return owner ? owner->document() : nullptr;
}

std::int32_t RZPageInfo::preferredLayerIndexForInsertionOfDrawable(const KRDDrawableInfo& drawable,
                                                                   const RZPageRegionDrawablesContainer* suggested) const
{
    std::int32_t preferred = kMainBodyLayerIndex;
    const RZPageRegionLayerInfo* suggestedLayer = suggested ? suggested->layer() : nullptr;
    if (suggestedLayer) {
        const std::uint32_t logical = zOrderOfLayer(*suggestedLayer);
        if (logical != Range::NotFound)
            preferred = std::int32_t(logical);
    }
    const QString key = taggedDrawableKeyForDrawable(drawable);
    if (key.isNull())
        return preferred;
    if (key == QLatin1String("generic-body-attributes"))
        return 1;
    if (key == QLatin1String("generic-navbar-widget-attributes"))
        return 0;
    if (key == QLatin1String("generic-header-attribute"))
        return 2;
    if (key == QLatin1String("generic-footer-attribute"))
        return 3;
    if (suggestedLayer || !mPageStyle)
        return preferred;
    const Ref<RZPageTaggedDrawableAttributes> attributes
        = objectCast<RZPageTaggedDrawableAttributes>(mPageStyle->valueForProperty(key));
    if (!attributes || attributes->pageRegionTag() == RZPageRegionTagUndefined)
        return preferred;
    KRDLayer* layer = layerForType(RZLayerTypeForPageRegionTag(attributes->pageRegionTag()));
    const auto* layerObject = dynamic_cast<const Object*>(layer);
    if (!layerObject)
        return preferred;
    const std::uint32_t logical = zOrderOfLayer(*layerObject);
    return logical == Range::NotFound ? preferred : std::int32_t(logical);
}
