#include "RZNavigationBarSeparatorStyle.h"

#include "RZNavigationBarStyle.h"
#include "RZStringAdditions.h"

#include "KRDDrawableInfo.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <mutex>

TV_DEFINE_CLASS(RZNavigationBarSeparatorStyle, KRSStyle)

const QString RZNavigationBarSeparatorMinimumSizeProperty = QStringLiteral("navbarseparator-minimum-size");

namespace {

[[maybe_unused]] const bool gSeparatorStyleRegistered = [] {
    RZNavigationBarSeparatorStyle::registerClass();
    return true;
}();

} // namespace

void RZNavigationBarSeparatorStyle::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] { KRSStyle::registerStyleClass<RZNavigationBarSeparatorStyle>(); });
}

Ref<RZNavigationBarSeparatorStyle> RZNavigationBarSeparatorStyle::defaultStyle()
{
    registerClass();
    const Ref<MutableDictionary> overrides = defaultExplicitOverrides();
    return createAs<RZNavigationBarSeparatorStyle>(programLocalizedString(QStringLiteral("Normal")),
                                                   defaultStyleIdentifier(), QString(), overrides.get());
}

Ref<RZNavigationBarSeparatorStyle> RZNavigationBarSeparatorStyle::nullStyle()
{
    registerClass();
    return createAs<RZNavigationBarSeparatorStyle>(programLocalizedString(QStringLiteral("[Null]")),
                                                   nullStyleIdentifier(), QString(), nullptr);
}

Ref<MutableDictionary> RZNavigationBarSeparatorStyle::defaultExplicitOverrides()
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(Number::fromFloat(8), RZNavigationBarSeparatorMinimumSizeProperty);
    for (const QString* key : {&KRDFillProperty, &KRDStrokeProperty, &KRDShadowProperty})
        map->setObject(Ref<Object>::retain(KRSStyle::nullValue()), *key);
    return map;
}

Ref<Set> RZNavigationBarSeparatorStyle::separatorStyleProperties()
{
    static const Ref<Set> keys = Set::make({Ref<Object>(String::make(RZNavigationBarSeparatorMinimumSizeProperty)),
                                            Ref<Object>(String::make(KRDFillProperty)),
                                            Ref<Object>(String::make(KRDStrokeProperty)),
                                            Ref<Object>(String::make(KRDShadowProperty))});
    return keys;
}

QString RZNavigationBarSeparatorStyle::stylePropertiesChangedNotificationName() const
{
    return RZNavigationBarStylePropertiesChangedNotification;
}
