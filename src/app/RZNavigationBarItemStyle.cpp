#include "RZNavigationBarItemStyle.h"

#include "RZNavigationBarStyle.h"
#include "RZStringAdditions.h"

#include "KRDDrawableInfo.h"

#include "MutableDictionary.h"
#include "MutableSet.h"
#include "String.h"

#include <mutex>

TV_DEFINE_CLASS(RZNavigationBarItemStyle, KRSAggregateStyle)

const QString RZNavigationBarItemCharacterStyleProperty = QStringLiteral("navbaritem-character-style");

namespace {

[[maybe_unused]] const bool gItemStyleRegistered = [] {
    RZNavigationBarItemStyle::registerClass();
    return true;
}();

} // namespace

void RZNavigationBarItemStyle::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] { KRSStyle::registerStyleClass<RZNavigationBarItemStyle>(); });
}

Ref<RZNavigationBarItemStyle> RZNavigationBarItemStyle::defaultStyle()
{
    registerClass();
    const Ref<MutableDictionary> overrides = defaultExplicitOverrides();
    return createAs<RZNavigationBarItemStyle>(programLocalizedString(QStringLiteral("Normal")),
                                              defaultStyleIdentifier(), QString(), overrides.get());
}

Ref<RZNavigationBarItemStyle> RZNavigationBarItemStyle::nullStyle()
{
    registerClass();
    return createAs<RZNavigationBarItemStyle>(programLocalizedString(QStringLiteral("[Null]")), nullStyleIdentifier(),
                                              QString(), nullptr);
}

Ref<RZNavigationBarItemStyle> RZNavigationBarItemStyle::defaultStyleWithIdentifier(const QString& identifier)
{
    registerClass();
    const Ref<MutableDictionary> overrides = defaultExplicitOverrides();
    return createAs<RZNavigationBarItemStyle>(QString(), identifier, QString(), overrides.get());
}

Ref<MutableDictionary> RZNavigationBarItemStyle::defaultExplicitOverrides()
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    for (const QString* key :
         {&KRDFillProperty, &KRDStrokeProperty, &KRDShadowProperty, &RZNavigationBarItemCharacterStyleProperty})
        map->setObject(Ref<Object>::retain(KRSStyle::nullValue()), *key);
    return map;
}

Ref<Set> RZNavigationBarItemStyle::itemStyleProperties()
{
    static const Ref<Set> keys =
        Set::make({Ref<Object>(String::make(KRDFillProperty)), Ref<Object>(String::make(KRDStrokeProperty)),
                   Ref<Object>(String::make(KRDShadowProperty)),
                   Ref<Object>(String::make(RZNavigationBarItemCharacterStyleProperty))});
    return keys;
}

QString RZNavigationBarItemStyle::stylePropertiesChangedNotificationName() const
{
    return RZNavigationBarStylePropertiesChangedNotification;
}

QStringList RZNavigationBarItemStyle::referencedStyleProperties() const
{
    return {RZNavigationBarItemCharacterStyleProperty};
}

void RZNavigationBarItemStyle::clearOverriddenPropertyValues()
{
    Ref<MutableSet> keys = MutableSet::make();
    for (const auto& [key, value] : *p_ownMap()) {
        if (key->description() != RZNavigationBarItemCharacterStyleProperty)
            keys->addObject(Ref<Object>::retain(key));
    }
    const Ref<KRSStyle> characterStyle =
        Ref<KRSStyle>::retain(p_referencedStyleForProperty(RZNavigationBarItemCharacterStyleProperty));
    if (keys->count())
        removeValuesForProperties(*keys);
    if (characterStyle)
        characterStyle->clearOverriddenPropertyValues();
}
