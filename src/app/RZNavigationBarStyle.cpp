#include "RZNavigationBarStyle.h"

#include "RZGraphicStyleAdditions.h"
#include "RZNavigationBarItemStyle.h"
#include "RZNavigationBarSeparatorStyle.h"
#include "RZStringAdditions.h"

#include "KRWPLayoutStyle.h"
#include "KRWPPadding.h"
#include "KRWPParagraphStyle.h"

#include "KRDGraphicStyle.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <mutex>

TV_DEFINE_CLASS(RZNavigationBarStyle, KRSAggregateStyle)

const QString RZNavigationBarMinimumHeightProperty = QStringLiteral("navbar-minimum-height");
const QString RZNavigationBarMinimumWidthProperty = QStringLiteral("navbar-minimum-width");
const QString RZNavigationBarGraphicStyleProperty = QStringLiteral("navbar-graphic-style");
const QString RZNavigationBarMarginsProperty = QStringLiteral("navbar-margins");
const QString RZNavigationBarOrientationProperty = QStringLiteral("navbar-orientation");
const QString RZNavigationBarParagraphStyleProperty = QStringLiteral("navbar-paragraph-style");
const QString RZNavigationBarLayoutStyleProperty = QStringLiteral("navbar-layout-style");
const QString RZNavigationBarNormalAttributesProperty = QStringLiteral("navbar-normal-attributes");
const QString RZNavigationBarSelectedAttributesProperty = QStringLiteral("navbar-selected-attributes");
const QString RZNavigationBarRolloverAttributesProperty = QStringLiteral("navbar-rollover-attributes");
const QString RZNavigationBarSeparatorAttributesProperty = QStringLiteral("navbar-separator-attributes");
const QString RZNavigationBarHorizontalRowSpacingProperty = QStringLiteral("navbar-horizontal-rowspacing");
const QString RZNavigationBarTextMarginsProperty = QStringLiteral("navbar-text-margins");
const QString RZNavigationBarHorizontalAlignmentProperty = QStringLiteral("navbar-horizontal-alignment");
const QString RZNavigationBarStylePropertiesChangedNotification =
    QStringLiteral("RZNavigationBarStylePropertiesChangedNotification");

namespace {

[[maybe_unused]] const bool gBarStyleRegistered = [] {
    RZNavigationBarStyle::registerClass();
    return true;
}();

/// Nil, the explicit nil or an instance of the class.
bool isStyleReferenceOf(const Object* value, const Class& cls)
{
    return !value || value == KRSStyle::nullValue() || value->isKindOfClass(cls);
}

} // namespace

void RZNavigationBarStyle::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] { KRSStyle::registerStyleClass<RZNavigationBarStyle>(); });
}

Ref<RZNavigationBarStyle> RZNavigationBarStyle::defaultStyle()
{
    registerClass();
    const Ref<MutableDictionary> overrides = defaultExplicitOverrides();
    return createAs<RZNavigationBarStyle>(programLocalizedString(QStringLiteral("Normal")), defaultStyleIdentifier(),
                                          QString(), overrides.get());
}

Ref<RZNavigationBarStyle> RZNavigationBarStyle::nullStyle()
{
    registerClass();
    return createAs<RZNavigationBarStyle>(programLocalizedString(QStringLiteral("[Null]")), nullStyleIdentifier(),
                                          QString(), nullptr);
}

Ref<MutableDictionary> RZNavigationBarStyle::defaultExplicitOverrides()
{
    const auto null = [] { return Ref<Object>::retain(KRSStyle::nullValue()); };
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(Number::fromFloat(200), RZNavigationBarMinimumHeightProperty);
    map->setObject(Number::fromFloat(80), RZNavigationBarMinimumWidthProperty);
    map->setObject(null(), RZNavigationBarGraphicStyleProperty);
    map->setObject(KRWPPadding::make(4, 4, 4, 4), RZNavigationBarMarginsProperty);
    map->setObject(Number::fromInt(0), RZNavigationBarOrientationProperty);
    map->setObject(null(), RZNavigationBarParagraphStyleProperty);
    map->setObject(null(), RZNavigationBarLayoutStyleProperty);
    map->setObject(null(), RZNavigationBarNormalAttributesProperty);
    map->setObject(null(), RZNavigationBarSelectedAttributesProperty);
    map->setObject(null(), RZNavigationBarRolloverAttributesProperty);
    map->setObject(null(), RZNavigationBarSeparatorAttributesProperty);
    map->setObject(Number::fromFloat(10), RZNavigationBarHorizontalRowSpacingProperty);
    map->setObject(KRWPPadding::make(2, 2, 2, 2), RZNavigationBarTextMarginsProperty);
    map->setObject(Number::fromUnsignedInt(2), RZNavigationBarHorizontalAlignmentProperty);
    return map;
}

Ref<Set> RZNavigationBarStyle::barStyleProperties()
{
    static const Ref<Set> keys = [] {
        std::vector<Ref<Object>> members;
        for (const QString* key :
             {&RZNavigationBarMinimumHeightProperty, &RZNavigationBarMinimumWidthProperty,
              &RZNavigationBarGraphicStyleProperty, &RZNavigationBarMarginsProperty,
              &RZNavigationBarOrientationProperty, &RZNavigationBarParagraphStyleProperty,
              &RZNavigationBarLayoutStyleProperty, &RZNavigationBarNormalAttributesProperty,
              &RZNavigationBarSelectedAttributesProperty, &RZNavigationBarRolloverAttributesProperty,
              &RZNavigationBarSeparatorAttributesProperty, &RZNavigationBarHorizontalRowSpacingProperty,
              &RZNavigationBarTextMarginsProperty, &RZNavigationBarHorizontalAlignmentProperty})
            members.push_back(Ref<Object>(String::make(*key)));
        return Set::make(members);
    }();
    return keys;
}

QString RZNavigationBarStyle::defaultIdentifierForReferencedProperty(const QString& key)
{
    if (key == RZNavigationBarGraphicStyleProperty)
        return KRDGraphicStyleDefaultGraphicStyleIdentifier(100);
    if (key == RZNavigationBarParagraphStyleProperty)
        return QStringLiteral("navbar-pargraph-style-default"); // as stored styles spell it
    if (key == RZNavigationBarLayoutStyleProperty)
        return QStringLiteral("navbar-layout-style-default");
    if (key == RZNavigationBarNormalAttributesProperty)
        return QStringLiteral("navbaritem-style-normal-default");
    if (key == RZNavigationBarSelectedAttributesProperty)
        return QStringLiteral("navbaritem-style-selected-default");
    if (key == RZNavigationBarRolloverAttributesProperty)
        return QStringLiteral("navbaritem-style-rollover-default");
    if (key == RZNavigationBarSeparatorAttributesProperty)
        return RZNavigationBarSeparatorStyle::defaultStyleIdentifier();
    return QString();
}

QString RZNavigationBarStyle::stylePropertiesChangedNotificationName() const
{
    return RZNavigationBarStylePropertiesChangedNotification;
}

QStringList RZNavigationBarStyle::referencedStyleProperties() const
{
    return {RZNavigationBarGraphicStyleProperty,       RZNavigationBarParagraphStyleProperty,
            RZNavigationBarLayoutStyleProperty,        RZNavigationBarNormalAttributesProperty,
            RZNavigationBarSelectedAttributesProperty, RZNavigationBarRolloverAttributesProperty,
            RZNavigationBarSeparatorAttributesProperty};
}

void RZNavigationBarStyle::clearOverriddenPropertyValues()
{
    const QStringList references = referencedStyleProperties();
    Ref<MutableSet> keys = MutableSet::make();
    for (const auto& [key, value] : *p_ownMap()) {
        if (!references.contains(key->description()))
            keys->addObject(Ref<Object>::retain(key));
    }
    // The referenced styles are collected first: clearing this style's values must not drop them.
    std::vector<Ref<KRSStyle>> referenced;
    for (const QString& key : references) {
        if (KRSStyle* style = p_referencedStyleForProperty(key))
            referenced.push_back(Ref<KRSStyle>::retain(style));
    }
    if (keys->count())
        removeValuesForProperties(*keys);
    for (const Ref<KRSStyle>& style : referenced)
        style->clearOverriddenPropertyValues();
}

bool RZNavigationBarStyle::validateValue(const Object* value, const QString& key) const
{
    if (key == RZNavigationBarGraphicStyleProperty)
        return isStyleReferenceOf(value, KRDGraphicStyle::staticClass());
    if (key == RZNavigationBarParagraphStyleProperty)
        return isStyleReferenceOf(value, KRWPParagraphStyle::staticClass());
    if (key == RZNavigationBarLayoutStyleProperty)
        return isStyleReferenceOf(value, KRWPLayoutStyle::staticClass());
    if (key == RZNavigationBarNormalAttributesProperty || key == RZNavigationBarSelectedAttributesProperty
        || key == RZNavigationBarRolloverAttributesProperty)
        return isStyleReferenceOf(value, RZNavigationBarItemStyle::staticClass());
    if (key == RZNavigationBarSeparatorAttributesProperty)
        return isStyleReferenceOf(value, RZNavigationBarSeparatorStyle::staticClass());
    if (key == RZNavigationBarMarginsProperty || key == RZNavigationBarTextMarginsProperty)
        return dynamic_cast<const KRWPPadding*>(value) != nullptr;
    if (key == RZNavigationBarOrientationProperty) {
        const auto* number = dynamic_cast<const Number*>(value);
        return number && (number->intValue() == 0 || number->intValue() == 1);
    }
    if (key == RZNavigationBarMinimumHeightProperty || key == RZNavigationBarMinimumWidthProperty
        || key == RZNavigationBarHorizontalRowSpacingProperty || key == RZNavigationBarHorizontalAlignmentProperty)
        return dynamic_cast<const Number*>(value) != nullptr;
    return false;
}

Ref<Object> RZNavigationBarStyle::defaultValueForNilStyleProperty(const QString& key) const
{
    KRSStylesheet* sheet = stylesheet();
    if (sheet) {
        if (KRSStylesheetHost* host = sheet->hostInterface()) {
            if (Ref<Object> value = host->defaultValueForNilStyleProperty(key))
                return value;
        }
    }
    const QString identifier = defaultIdentifierForReferencedProperty(key);
    if (identifier.isNull())
        return KRSAggregateStyle::defaultValueForNilStyleProperty(key);
    if (!sheet)
        return nullptr;
    return Ref<Object>::retain(sheet->styleWithIdentifier(identifier));
}
