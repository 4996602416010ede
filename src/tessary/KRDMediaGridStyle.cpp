#include "KRDMediaGridStyle.h"

#include "KRDDrawableInfo.h"

#include "KRRShadow.h"
#include "KRRStroke.h"

#include "KRWPLayoutStyle.h"

#include "Number.h"
#include "Set.h"

#include <mutex>

TV_DEFINE_CLASS(KRDMediaGridStyle, KRDGraphicStyle)

const QString KRDColumnCountProperty = QStringLiteral("columnCount");
const QString KRDCaptionLineCountProperty = QStringLiteral("captionLineCount");
const QString KRDShowCaptionsProperty = QStringLiteral("showCaptions");
const QString KRDSpacingProperty = QStringLiteral("spacing");

namespace {

std::function<Ref<Dictionary>()>& defaultPropertyMapHook()
{
    static std::function<Ref<Dictionary>()> hook;
    return hook;
}

std::function<Ref<Object>(const KRDMediaGridStyle&, const QString&)>& defaultValueHook()
{
    static std::function<Ref<Object>(const KRDMediaGridStyle&, const QString&)> hook;
    return hook;
}

} // namespace

void KRDMediaGridStyle::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] { KRSStyle::registerStyleClass<KRDMediaGridStyle>(); });
}

Ref<KRDMediaGridStyle> KRDMediaGridStyle::defaultStyle()
{
    registerClass();
    const Ref<Dictionary> map = defaultPropertyMapHook() ? defaultPropertyMapHook()() : nullptr;
    return createAs<KRDMediaGridStyle>(QString(), defaultStyleIdentifier(), QString(), map.get());
}

void KRDMediaGridStyle::setDefaultPropertyMapHook(std::function<Ref<Dictionary>()> hook)
{
    defaultPropertyMapHook() = std::move(hook);
}

void KRDMediaGridStyle::setDefaultValueForNilStylePropertyHook(
    std::function<Ref<Object>(const KRDMediaGridStyle& style, const QString& key)> hook)
{
    defaultValueHook() = std::move(hook);
}

Ref<Set> KRDMediaGridStyle::properties() const
{
    static const Ref<Set> keys = KRDKeySet({KRDStrokeProperty, KRDShadowProperty, KRDOpacityProperty,
        KRDLayoutStyleProperty, KRDColumnCountProperty, KRDCaptionLineCountProperty, KRDShowCaptionsProperty,
        KRDSpacingProperty, KRDFiltersProperty});
    return keys;
}

bool KRDMediaGridStyle::validateValue(const Object* value, const QString& key) const
{
    const auto* number = dynamic_cast<const Number*>(value);
    if (key == KRDStrokeProperty)
        return !value || dynamic_cast<const KRRStroke*>(value);
    if (key == KRDShadowProperty)
        return dynamic_cast<const KRRShadow*>(value) != nullptr;
    if (key == KRDOpacityProperty)
        return number && number->doubleValue() >= 0 && number->doubleValue() <= 1;
    if (key == KRDLayoutStyleProperty)
        return !value || value == KRSStyle::nullValue() || dynamic_cast<const KRWPLayoutStyle*>(value);
    if (key == KRDColumnCountProperty) {
        if (!number)
            return false;
        const unsigned columns = number->unsignedIntValue();
        return columns >= 1 && columns <= 6;
    }
    if (key == KRDCaptionLineCountProperty || key == KRDShowCaptionsProperty || key == KRDSpacingProperty)
        return number != nullptr;
    if (key == KRDFiltersProperty)
        return KRDGraphicStyle::validateValue(value, key);
    return false;
}

QStringList KRDMediaGridStyle::referencedStyleProperties() const
{
    return {KRDLayoutStyleProperty};
}

Ref<Object> KRDMediaGridStyle::defaultValueForNilStyleProperty(const QString& key) const
{
    if (defaultValueHook())
        return defaultValueHook()(*this, key);
    return KRDGraphicStyle::defaultValueForNilStyleProperty(key);
}
