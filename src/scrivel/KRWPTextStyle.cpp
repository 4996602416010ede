#include "KRWPTextStyle.h"

#include "KRSStylesheet.h"

#include "Set.h"
#include "String.h"

TV_DEFINE_CLASS(KRWPTextStyle, KRSAggregateStyle)

Ref<Set> KRWPTextStyle::properties() const
{
    std::vector<Ref<Object>> keys;
    for (const QString& key : propertyKeys())
        keys.push_back(str(key));
    return Set::make(keys);
}

bool KRWPTextStyle::validateValue(const Object*, const QString& key) const
{
    return propertyKeys().contains(key);
}

QString KRWPTextStyle::defaultIdentifierForKind(const QString& kind)
{
    return kind + QStringLiteral("-style-default");
}

QString KRWPTextStyle::nullIdentifierForKind(const QString& kind)
{
    return kind + QStringLiteral("-style-null");
}

void KRWPTextStyle::ensureStylesInStylesheet(const Class& cls, const QString& kind, KRSStylesheet* stylesheet,
                                             bool withDefault, bool withNull, const Dictionary* defaultOverrides)
{
    if (!stylesheet)
        return;
    if (withDefault && !stylesheet->styleWithIdentifier(defaultIdentifierForKind(kind))) {
        if (Ref<KRSStyle> style = KRSStyle::createOfClass(cls, QStringLiteral("Normal"), defaultIdentifierForKind(kind),
                                                          QString(), defaultOverrides, false))
            stylesheet->addStyle(style.get());
    }
    if (withNull && !stylesheet->styleWithIdentifier(nullIdentifierForKind(kind))) {
        if (Ref<KRSStyle> style = KRSStyle::createOfClass(cls, QStringLiteral("None"), nullIdentifierForKind(kind),
                                                          QString(), nullptr, false))
            stylesheet->addStyle(style.get());
    }
}
