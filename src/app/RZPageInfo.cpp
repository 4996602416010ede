#include "RZPageInfo.h"

#include "RZPageModel.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageRegionTag.h"
#include "RZPageStyle.h"
#include "RZWidgetInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDLayer.h"
#include "KRDLayerInfo.h"
#include "KRAppShapeInfo.h"
#include "KRUAssert.h"

#include "Color.h"
#include "MutableArray.h"
#include "Number.h"
#include "Range.h"
#include "String.h"

#include <algorithm>
#include <limits>

TV_DEFINE_CLASS(RZPageInfo, KRDPageInfo)

namespace {

float floatProperty(const RZPageStyle* style, const QString& key, float fallback)
{
    const Ref<Number> value = style ? objectCast<Number>(style->valueForProperty(key)) : nullptr;
    return value ? value->floatValue() : fallback;
}

bool boolProperty(const RZPageStyle* style, const QString& key, bool fallback)
{
    const Ref<Number> value = style ? objectCast<Number>(style->valueForProperty(key)) : nullptr;
    return value ? value->boolValue() : fallback;
}

/// The layers by logical index: the region layers of the z-order's region codes.
constexpr std::uint32_t kRegionCodeOfLogicalIndex[4] = {1, 4, 2, 8};

QString layerTypeOf(const Object* layer)
{
    const auto* asLayer = dynamic_cast<const KRDLayer*>(layer);
    const auto* type = asLayer ? objectCast<String>(asLayer->type()) : nullptr;
    return type ? type->string() : QString();
}

} // namespace

RZPageInfo::RZPageInfo() = default;

RZPageInfo::~RZPageInfo()
{
    if (mPageStyle)
        mPageStyle->decrementUsageCount();
}

Ref<RZPageInfo> RZPageInfo::initWithStyle(RZPageStyle& style, KRDDrawableStorage* owner)
{
    Ref<RZPageInfo> page = Ref<RZPageInfo>::adopt(new RZPageInfo);
    page->mPageStyle = Ref<RZPageStyle>::retain(&style);
    style.incrementUsageCount();
    // The base makes its geometry only in its own factories.
    page->setGeometry(KRDAffineGeometry::create());
    page->setSize(Size::make(floatProperty(&style, RZPageStyleBodyRegionMinimumWidthProperty, 700),
                             floatProperty(&style, RZPageStyleBodyRegionMinimumHeightProperty, 480)));
    page->setStorage(owner);
    std::vector<Ref<KRDLayerInfo>> regionLayers;
    for (const QString* type : {&RZNavigationBarLayerType, &RZMainBodyLayerType, &RZHeaderLayerType, &RZFooterLayerType})
        regionLayers.push_back(RZPageRegionLayerInfo::initWithType(*type));
    Ref<KRDLayerInfo> sticky = KRDLayerInfo::make(String::make(RZStickyLayerType));
    page->pAddLayersInZOrder(style.layoutZOrderProperty(), regionLayers, *sticky);
    return page;
}

void RZPageInfo::pAddLayersInZOrder(std::uint32_t code, const std::vector<Ref<KRDLayerInfo>>& regionLayers,
                                    KRDLayerInfo& sticky)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        const std::uint32_t regionCode = (code >> shift) & 0xFF;
        for (std::size_t logical = 0; logical < 4 && logical < regionLayers.size(); ++logical) {
            if (kRegionCodeOfLogicalIndex[logical] == regionCode && regionLayers[logical]) {
                addLayer(*regionLayers[logical]);
                break;
            }
        }
    }
    addLayer(sticky);
}

KRDLayer* RZPageInfo::layerAtZOrder(std::uint32_t logicalIndex) const
{
    if (!mPageStyle)
        return nullptr;
    const std::uint32_t count = std::uint32_t(layers()->count());
    // The sticky layer is always the topmost, also when the z-order leaves a region out and the
    // page has fewer than five layers.
    if (logicalIndex == 4)
        return count ? KRDPageInfo::layerAtZOrder(count - 1) : nullptr;
    const std::uint32_t actual = mPageStyle->convertLogicalToActualLayerIndex(logicalIndex);
    if (actual == Range::NotFound || actual >= count)
        return nullptr;
    return KRDPageInfo::layerAtZOrder(actual);
}

std::uint32_t RZPageInfo::zOrderOfLayer(const Object& layer) const
{
    const Ref<MutableArray> list = layers();
    const std::uint32_t actual = std::uint32_t(list->indexOfObjectIdenticalTo(&layer));
    if (actual == Range::NotFound || !mPageStyle)
        return Range::NotFound;
    if (actual + 1 == list->count() && layerTypeOf(&layer) == RZStickyLayerType)
        return 4;
    return mPageStyle->convertActualToLogicalLayerIndex(actual);
}

KRDLayer* RZPageInfo::layerForType(const QString& layerType) const
{
    const Ref<String> type = String::make(layerType);
    KRDLayer* layer = KRDPageInfo::layerForType(type.get());
    if (!layer)
        KRU_FAIL("No Layer exists for type - %@", layerType);
    return layer;
}

std::vector<RZPageRegionLayerInfo*> RZPageInfo::layersForGridBagLayout() const
{
    std::vector<RZPageRegionLayerInfo*> regionLayers;
    const Ref<MutableArray> list = layers();
    for (const QString* type : {&RZNavigationBarLayerType, &RZMainBodyLayerType, &RZHeaderLayerType, &RZFooterLayerType}) {
        for (const Ref<Object>& layer : list->objects()) {
            if (layerTypeOf(layer.get()) != *type)
                continue;
            if (auto* region = objectCast<RZPageRegionLayerInfo>(layer.get()))
                regionLayers.push_back(region);
            break;
        }
    }
    return regionLayers;
}

Size RZPageInfo::mainBodySize() const
{
    for (RZPageRegionLayerInfo* layer : layersForGridBagLayout()) {
        if (layer->layerType() == RZMainBodyLayerType && layer->pageRegionDrawablesContainer())
            return layer->pageRegionDrawablesContainer()->frame().size;
    }
    return Size::zero();
}

std::uint32_t RZPageInfo::layoutZOrderProperty() const
{
    const RZPageStyle* pageStyle = mPageStyle.get();
    KRU_PARAMETER_ASSERT(pageStyle);
    return pageStyle ? pageStyle->layoutZOrderProperty() : RZDefaultPageLayoutZOrder;
}

void RZPageInfo::setLayoutZOrderProperty(std::uint32_t code)
{
    if (!mPageStyle || code == layoutZOrderProperty())
        return;
    std::vector<Ref<KRDLayerInfo>> regionLayers;
    for (std::uint32_t logical = 0; logical < 4; ++logical)
        regionLayers.push_back(Ref<KRDLayerInfo>::retain(dynamic_cast<KRDLayerInfo*>(layerAtZOrder(logical))));
    Ref<KRDLayerInfo> sticky = Ref<KRDLayerInfo>::retain(dynamic_cast<KRDLayerInfo*>(layerAtZOrder(4)));
    const Ref<MutableArray> list = layers();
    for (const Ref<Object>& layer : list->objects())
        removeLayer(*layer);
    // The sticky layer is last whatever the code; without one the restacked page has none either.
    if (sticky) {
        pAddLayersInZOrder(code, regionLayers, *sticky);
    } else {
        Ref<KRDLayerInfo> none = KRDLayerInfo::make(String::make(RZStickyLayerType));
        pAddLayersInZOrder(code, regionLayers, *none);
    }
    mPageStyle->setLayoutZOrderProperty(code);
}

QString RZPageInfo::taggedDrawableKeyForDrawable(const KRDDrawableInfo& drawable) const
{
    return mPageModel ? mPageModel->taggedDrawableKeyForDrawable(drawable) : QString();
}

RZPageRegionTag RZPageInfo::fittedRegionForDrawable(const KRDDrawableInfo& drawable) const
{
    const QString key = taggedDrawableKeyForDrawable(drawable);
    if (key == QLatin1String("generic-photomatrix-attribute") || key == QLatin1String("generic-body-attributes"))
        return RZPageRegionBodyTag;
    if (key == QLatin1String("generic-header-attribute"))
        return RZPageRegionHeaderTag;
    if (key == QLatin1String("generic-footer-attribute"))
        return RZPageRegionFooterTag;
    // A text box makes its region fit it only while regions grow to fit all text boxes.
    if (const auto* shape = dynamic_cast<const KRAppShapeInfo*>(&drawable); shape && shape->isTextBox()) {
        if (!RZShouldRegionsGrowToFitAllTextBoxes())
            return RZPageRegionTagUndefined;
        const auto* region = objectCast<RZPageRegionDrawablesContainer>(drawable.drawableContainer());
        return region ? region->regionTag() : RZPageRegionTagUndefined;
    }
    // A widget makes the region it sits in fit it.
    if (dynamic_cast<const RZWidgetInfo*>(&drawable)) {
        const auto* region = objectCast<RZPageRegionDrawablesContainer>(drawable.drawableContainer());
        return region ? region->regionTag() : RZPageRegionTagUndefined;
    }
    return RZPageRegionTagUndefined;
}

RZPageRegionTag RZPageInfo::permanentRegionForDrawable(const KRDDrawableInfo& drawable) const
{
    const QString key = taggedDrawableKeyForDrawable(drawable);
    if (key.isNull())
        return RZPageRegionTagUndefined;
    if (key == QLatin1String("generic-navbar-widget-attributes"))
        return RZPageRegionNavBarTag;
    if (key == QLatin1String("generic-photomatrix-attribute") || key == QLatin1String("generic-body-attributes"))
        return RZPageRegionBodyTag;
    if (key == QLatin1String("generic-header-attribute"))
        return RZPageRegionHeaderTag;
    if (key == QLatin1String("generic-footer-attribute"))
        return RZPageRegionFooterTag;
    return RZPageRegionTagUndefined;
}

Size RZPageInfo::validateSize(Size size, const RZPageRegionDrawablesContainer& container) const
{
    const RZPageStyle* style = mPageStyle.get();
    constexpr float kLargest = std::numeric_limits<float>::max();
    switch (container.regionTag()) {
    case RZPageRegionBodyTag: {
        const auto clamp = [&](float asked, const QString& minimumKey, float minimumDefault, const QString& maximumKey,
                               const QString& resizableKey, bool resizableDefault) {
            const float minimum = floatProperty(style, minimumKey, minimumDefault);
            if (!boolProperty(style, resizableKey, resizableDefault))
                return minimum;
            const float maximum = floatProperty(style, maximumKey, kLargest);
            float valid = asked;
            if (valid > maximum)
                valid = maximum;
            if (valid < minimum)
                valid = minimum;
            return valid;
        };
        return Size::make(clamp(size.width, RZPageStyleBodyRegionMinimumWidthProperty, 700,
                                RZPageStyleBodyRegionMaximumWidthProperty, RZPageStyleBodyRegionWidthResizableProperty, false),
                          clamp(size.height, RZPageStyleBodyRegionMinimumHeightProperty, 480,
                                RZPageStyleBodyRegionMaximumHeightProperty,
                                RZPageStyleBodyRegionHeightResizableProperty, true));
    }
    case RZPageRegionHeaderTag:
        return Size::make(size.width, std::max(size.height, floatProperty(style, RZPageStyleHeaderHeightProperty, 0)));
    case RZPageRegionFooterTag:
        return Size::make(size.width, std::max(size.height, floatProperty(style, RZPageStyleFooterHeightProperty, 0)));
    default:
        return size;
    }
}

Ref<Color> RZColorForLayerType(const QString& layerType)
{
    const auto rgb = [](int red, int green, int blue) {
        return Color::calibratedRGB(float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, 1);
    };
    if (layerType == RZMainBodyLayerType)
        return rgb(78, 164, 50);
    if (layerType == RZNavigationBarLayerType)
        return rgb(59, 92, 213);
    if (layerType == RZHeaderLayerType)
        return rgb(230, 66, 74);
    if (layerType == RZFooterLayerType)
        return rgb(216, 211, 71);
    return Color::calibratedRGB(1, 0, 0, 1);
}
