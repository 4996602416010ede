#include "RZPageStyle.h"

#include "RZPageTaggedDrawableAttributes.h"
#include "RZStringAdditions.h"
#include "RZTaggedDrawables.h"
#include "RZThemeDocument.h"
#include "TaggedDrawableData.h"

#include "KRWPPadding.h"
#include "KRWPPageBorders.h"

#include "KRDTexturedImageFill.h"
#include "KRRImageBinary.h"

#include "KREData.h"

#include "KRUAssert.h"

#include "Color.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Number.h"
#include "String.h"

#include <array>
#include <limits>
#include <mutex>

TV_DEFINE_CLASS(RZPageStyle, KRSStyle)

const QString RZPageStyleBodyRegionMinimumWidthProperty = QStringLiteral("body-region-minimum-width");
const QString RZPageStyleBodyRegionMinimumHeightProperty = QStringLiteral("body-region-minimum-height");
const QString RZPageStyleBodyRegionMaximumWidthProperty = QStringLiteral("body-region-maximum-width");
const QString RZPageStyleBodyRegionMaximumHeightProperty = QStringLiteral("body-region-maximum-height");
const QString RZPageStyleBodyRegionWidthResizableProperty = QStringLiteral("body-region-width-resizable");
const QString RZPageStyleBodyRegionHeightResizableProperty = QStringLiteral("body-region-height-resizable");
const QString RZPageStyleHeaderHeightProperty = QStringLiteral("page-header-height");
const QString RZPageStyleFooterHeightProperty = QStringLiteral("page-footer-height");
const QString RZPageStyleTopAndBottomPaddingProperty = QStringLiteral("page-top-and-bottom-padding");
const QString RZPageStyleMarginsProperty = QStringLiteral("page-margins");
const QString RZPageStyleBordersProperty = QStringLiteral("page-borders");
const QString RZPageStyleFillProperty = QStringLiteral("page-fill");
const QString RZPageStyleBrowserFillProperty = QStringLiteral("page-browser-fill");
const QString RZPageStyleLayoutStyleProperty = QStringLiteral("page-layout-style");
const QString RZPageStyleLayoutZOrderProperty = QStringLiteral("page-layout-zorder");
const QString RZPageStyleCommentHeaderTopPaddingProperty = QStringLiteral("comment-header-top-padding");
const QString RZPageStyleCommentHeaderBottomPaddingProperty = QStringLiteral("comment-header-bottom-padding");
const QString RZPageStyleInterCommentPaddingProperty = QStringLiteral("inter-comment-padding");
const QString RZPageStyleCommentFooterTopPaddingProperty = QStringLiteral("comment-footer-top-padding");
const QString RZPageStyleIsDarkProperty = QStringLiteral("page-is-dark");
const QString RZPageStyleGenericNavigationBarAttributesProperty = QStringLiteral("generic-navigation-bar-attributes");
const QString RZPageStyleTaggedDrawableAttributes10Property = QStringLiteral("tagged-drawable-attributes10");
const QString RZPageStylePropertiesChangedNotification = QStringLiteral("RZPageStylePropertiesChangedNotification");

namespace {

[[maybe_unused]] const bool gPageStyleRegistered = [] {
    RZPageStyle::registerClass();
    return true;
}();

// Region code of each logical layer index: navigation bar, main body, header, footer.
constexpr std::array<std::uint32_t, 4> kRegionCodeOfLogicalIndex{1, 4, 2, 8};
constexpr std::uint32_t kStickyLayerIndex = 4;

std::uint32_t regionCodeAtPosition(std::uint32_t code, std::uint32_t position)
{
    return (code >> (24 - 8 * position)) & 0xFF;
}

void reportLayerIndexConversionError()
{
    KRU_CFAIL("Layer index conversion error.  Could not find the layerindex in the zorder.");
}

/// Whether the fill is a picture fill whose picture holds no bytes.
bool isImageFillWithoutBytes(const Object* fill)
{
    const auto* imageFill = dynamic_cast<const KRDTexturedImageFill*>(fill);
    if (!imageFill)
        return false;
    KRRImageBinary* binary = imageFill->imageBinary();
    KREData* data = binary ? binary->data() : nullptr;
    return !data || data->data().isEmpty();
}

} // namespace

void RZPageStyle::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] { KRSStyle::registerStyleClass<RZPageStyle>(); });
}

Ref<RZPageStyle> RZPageStyle::defaultStyle()
{
    registerClass();
    const Ref<MutableDictionary> overrides = defaultExplicitOverrides();
    return createAs<RZPageStyle>(programLocalizedString(QStringLiteral("Normal")), defaultStyleIdentifier(), QString(),
                                 overrides.get());
}

Ref<RZPageStyle> RZPageStyle::nullStyle()
{
    registerClass();
    return createAs<RZPageStyle>(programLocalizedString(QStringLiteral("[Null]")), nullStyleIdentifier(), QString(),
                                 nullptr);
}

Ref<Object> RZPageStyle::pNormalPadding()
{
    return KRWPPadding::padding();
}

Ref<Object> RZPageStyle::pNormalBorders()
{
    return KRWPPageBorders::pageBorders();
}

float RZPageStyle::pNormalBodyRegionMaxWidth()
{
    return std::numeric_limits<float>::max();
}

float RZPageStyle::pNormalBodyRegionMaxHeight()
{
    return std::numeric_limits<float>::max();
}

Ref<RZPageTaggedDrawableAttributes> RZPageStyle::pNormalPageTaggedDrawableAttributes(const QString& key)
{
    if (key == RZPageStyleTaggedDrawableAttributes10Property)
        return RZPageTaggedDrawableAttributes::defaultAttributes();
    return RZNormalPageTaggedDrawableAttributesForKey(key);
}

Ref<MutableDictionary> RZPageStyle::defaultExplicitOverrides()
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    for (const Ref<TaggedDrawableData>& record : RZRegisteredTaggedDrawableData())
        map->setObject(RZPageTaggedDrawableAttributes::pTaggedDrawableAttributesWithData(record.get()), record->key());

    const float largest = std::numeric_limits<float>::max();
    map->setObject(Number::fromFloat(700), RZPageStyleBodyRegionMinimumWidthProperty);
    map->setObject(Number::fromFloat(480), RZPageStyleBodyRegionMinimumHeightProperty);
    map->setObject(Number::fromFloat(largest), RZPageStyleBodyRegionMaximumWidthProperty);
    map->setObject(Number::fromFloat(largest), RZPageStyleBodyRegionMaximumHeightProperty);
    map->setObject(Number::fromBool(false), RZPageStyleBodyRegionWidthResizableProperty);
    map->setObject(Number::fromBool(true), RZPageStyleBodyRegionHeightResizableProperty);
    map->setObject(Number::fromFloat(0), RZPageStyleHeaderHeightProperty);
    map->setObject(Number::fromFloat(0), RZPageStyleFooterHeightProperty);
    map->setObject(Number::fromFloat(0), RZPageStyleTopAndBottomPaddingProperty);
    map->setObject(pNormalPadding(), RZPageStyleMarginsProperty);
    map->setObject(pNormalBorders(), RZPageStyleBordersProperty);
    map->setObject(Color::white(), RZPageStyleFillProperty);
    map->setObject(Color::white(), RZPageStyleBrowserFillProperty);
    map->setObject(Number::fromInt(9), RZPageStyleLayoutStyleProperty);
    map->setObject(Number::fromInt(std::int32_t(pNormalPageLayoutZOrder())), RZPageStyleLayoutZOrderProperty);
    map->setObject(Number::fromFloat(10), RZPageStyleCommentHeaderTopPaddingProperty);
    map->setObject(Number::fromFloat(10), RZPageStyleCommentHeaderBottomPaddingProperty);
    map->setObject(Number::fromFloat(10), RZPageStyleInterCommentPaddingProperty);
    map->setObject(Number::fromFloat(10), RZPageStyleCommentFooterTopPaddingProperty);
    map->setObject(Number::fromBool(false), RZPageStyleIsDarkProperty);
    map->setObject(pNormalPageTaggedDrawableAttributes(RZPageStyleTaggedDrawableAttributes10Property),
                   RZPageStyleTaggedDrawableAttributes10Property);
    for (const QString& key : RZTaggedDrawableAttributeKeys())
        map->setObject(RZNormalPageTaggedDrawableAttributesForKey(key), key);
    return map;
}

Ref<Set> RZPageStyle::pageStyleProperties()
{
    static const Ref<Set> keys = [] {
        std::vector<Ref<Object>> members;
        for (const QString* key :
             {&RZPageStyleBodyRegionMinimumWidthProperty, &RZPageStyleBodyRegionMinimumHeightProperty,
              &RZPageStyleBodyRegionMaximumWidthProperty, &RZPageStyleBodyRegionMaximumHeightProperty,
              &RZPageStyleBodyRegionWidthResizableProperty, &RZPageStyleBodyRegionHeightResizableProperty,
              &RZPageStyleHeaderHeightProperty, &RZPageStyleFooterHeightProperty,
              &RZPageStyleTopAndBottomPaddingProperty, &RZPageStyleMarginsProperty, &RZPageStyleBordersProperty,
              &RZPageStyleFillProperty, &RZPageStyleBrowserFillProperty, &RZPageStyleLayoutStyleProperty,
              &RZPageStyleLayoutZOrderProperty, &RZPageStyleCommentHeaderTopPaddingProperty,
              &RZPageStyleCommentHeaderBottomPaddingProperty, &RZPageStyleInterCommentPaddingProperty,
              &RZPageStyleCommentFooterTopPaddingProperty, &RZPageStyleIsDarkProperty,
              &RZPageStyleGenericNavigationBarAttributesProperty, &RZPageStyleTaggedDrawableAttributes10Property})
            members.push_back(Ref<Object>(String::make(*key)));
        for (const QString& key : RZTaggedDrawableKeys())
            members.push_back(Ref<Object>(String::make(key)));
        for (const Ref<TaggedDrawableData>& record : RZRegisteredTaggedDrawableData())
            members.push_back(Ref<Object>(String::make(record->key())));
        return Set::make(members);
    }();
    return keys;
}

Ref<Set> RZPageStyle::propertiesNotAffectingLayout()
{
    static const Ref<Set> keys = Set::make({
        Ref<Object>(String::make(RZPageStyleBordersProperty)),
        Ref<Object>(String::make(RZPageStyleFillProperty)),
        Ref<Object>(String::make(RZPageStyleBrowserFillProperty)),
        Ref<Object>(String::make(RZPageStyleBodyRegionHeightResizableProperty)),
        Ref<Object>(String::make(RZPageStyleBodyRegionWidthResizableProperty)),
        Ref<Object>(String::make(RZPageStyleTopAndBottomPaddingProperty)),
    });
    return keys;
}

bool RZPageStyle::validateValue(const Object*, const QString& key) const
{
    return isValidProperty(key);
}

QString RZPageStyle::stylePropertiesChangedNotificationName() const
{
    return RZPageStylePropertiesChangedNotification;
}

std::uint32_t RZPageStyle::layoutZOrderProperty() const
{
    const Ref<Number> stored = objectCast<Number>(valueForProperty(RZPageStyleLayoutZOrderProperty));
    const std::uint32_t code = stored ? stored->unsignedIntValue() : 0;
    return code ? code : RZDefaultPageLayoutZOrder;
}

void RZPageStyle::setLayoutZOrderProperty(std::uint32_t code)
{
    setValue(Number::fromInt(std::int32_t(code)), RZPageStyleLayoutZOrderProperty);
}

std::uint32_t RZPageStyle::convertLogicalToActualLayerIndex(std::uint32_t logicalIndex) const
{
    if (logicalIndex == kStickyLayerIndex)
        return kStickyLayerIndex;
    if (logicalIndex < kRegionCodeOfLogicalIndex.size()) {
        const std::uint32_t code = layoutZOrderProperty();
        const std::uint32_t region = kRegionCodeOfLogicalIndex[logicalIndex];
        for (std::uint32_t position = 0; position < 4; ++position) {
            if (regionCodeAtPosition(code, position) == region)
                return position;
        }
    }
    reportLayerIndexConversionError();
    return RZLayerIndexNotFound;
}

std::uint32_t RZPageStyle::convertActualToLogicalLayerIndex(std::uint32_t actualIndex) const
{
    if (actualIndex == kStickyLayerIndex)
        return kStickyLayerIndex;
    if (actualIndex < 4) {
        const std::uint32_t region = regionCodeAtPosition(layoutZOrderProperty(), actualIndex);
        for (std::uint32_t logical = 0; logical < kRegionCodeOfLogicalIndex.size(); ++logical) {
            if (kRegionCodeOfLogicalIndex[logical] == region)
                return logical;
        }
    }
    reportLayerIndexConversionError();
    return RZLayerIndexNotFound;
}

void RZPageStyle::wasAddedToDocument(Object* document, Object*)
{
    if (!dynamic_cast<RZThemeDocument*>(document))
        return;
    // A picture without bytes could draw only the broken-image placeholder: the page goes without.
    if (isImageFillWithoutBytes(p_overrideValueForProperty(RZPageStyleFillProperty).get()))
        p_setValue(Ref<Object>::retain(KRSStyle::nullValue()), RZPageStyleFillProperty);
}
