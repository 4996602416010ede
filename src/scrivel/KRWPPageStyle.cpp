#include "KRWPPageStyle.h"

#include "KRWPBundle.h"
#include "KRWPMargins.h"
#include "KRWPPageBorders.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "MutableDictionary.h"
#include "Set.h"
#include "String.h"

TV_DEFINE_CLASS(KRWPPageStyle, KRSStyle)

void KRWPPageStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPPageStyle>();
        // The stylesheet asks the class by name, since the styles library cannot see it.
        staticClass().addMethod(Selector("defaultStyleIdentifier"),
                                [](Object&, const Arguments&) -> Ref<Object> { return str(defaultStyleIdentifier()); });
        return true;
    }();
    (void)registered;
}

void KRWPPageStyle::ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull)
{
    registerClass();
    if (!stylesheet)
        return;
    if (withDefault && !stylesheet->styleWithIdentifier(defaultStyleIdentifier())) {
        if (Ref<KRWPPageStyle> style = defaultStyle())
            stylesheet->addStyle(style.get());
    }
    if (withNull && !stylesheet->styleWithIdentifier(nullStyleIdentifier())) {
        if (Ref<KRWPPageStyle> style = nullStyle())
            stylesheet->addStyle(style.get());
    }
}

Ref<KRWPPageStyle> KRWPPageStyle::defaultStyle()
{
    registerClass();
    const Ref<MutableDictionary> overrides = defaultExplicitOverrides();
    return createAs<KRWPPageStyle>(KRWPLocalizedString(QStringLiteral("Normal")), defaultStyleIdentifier(), QString(),
                                   overrides.get());
}

Ref<KRWPPageStyle> KRWPPageStyle::nullStyle()
{
    registerClass();
    return createAs<KRWPPageStyle>(KRWPLocalizedString(QStringLiteral("[Null]")), nullStyleIdentifier(), QString(),
                                   nullptr);
}

QString KRWPPageStyle::userVisibleClassName()
{
    return KRWPLocalizedString(QStringLiteral("Page"));
}

Ref<Object> KRWPPageStyle::p_normalMargins()
{
    return KRWPMargins::margins();
}

Ref<Object> KRWPPageStyle::p_normalPageBorders()
{
    return KRWPPageBorders::pageBorders();
}

Ref<MutableDictionary> KRWPPageStyle::defaultExplicitOverrides()
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(p_normalMargins(), KRWPMarginsProperty());
    map->setObject(p_normalPageBorders(), KRWPPageBordersProperty());
    map->setObject(Ref<Object>::retain(p_normalPageFill()), KRWPPageFillProperty());
    map->setObject(Ref<Object>::retain(p_normalDrawables()), KRWPDrawablesProperty());
    return map;
}

Ref<Set> KRWPPageStyle::properties() const
{
    static const Ref<Set> keys = Set::make({str(KRWPMarginsProperty()), str(KRWPPageBordersProperty()),
                                            str(KRWPPageFillProperty()), str(KRWPDrawablesProperty())});
    return keys;
}

bool KRWPPageStyle::validateValue(const Object*, const QString& key) const
{
    return key == KRWPMarginsProperty() || key == KRWPPageBordersProperty() || key == KRWPPageFillProperty()
        || key == KRWPDrawablesProperty();
}
