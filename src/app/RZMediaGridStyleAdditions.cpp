#include "RZMediaGridStyleAdditions.h"

#include "KRDMediaGridStyle.h"

#include "KRRShadow.h"
#include "KRRStroke.h"

#include "KRSStylesheet.h"

#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRUAssert.h"

#include "MutableDictionary.h"
#include "Number.h"

#include <mutex>

namespace {

Ref<Dictionary> defaultMediaGridPropertyMap()
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(Number::fromFloat(0.2f), KRDSpacingProperty);
    map->setObject(Number::fromBool(true), KRDShowCaptionsProperty);
    map->setObject(Number::fromInt(2), KRDCaptionLineCountProperty);
    map->setObject(Number::fromInt(3), KRDColumnCountProperty);
    // An explicit nothing: the caption layout style comes from the stylesheet's default.
    map->setObject(Ref<Object>::retain(KRSStyle::nullValue()), KRDLayoutStyleProperty);
    map->setObject(Number::fromFloat(1.0f), KRDOpacityProperty);
    map->setObject(KRRShadow::nullShadow(), KRDShadowProperty);
    map->setObject(KRRStroke::emptyStroke(), KRDStrokeProperty);
    return map;
}

} // namespace

QString RZMediaGridDefaultCaptionLayoutStyleIdentifier()
{
    return QStringLiteral("image-cluster-layout-style-default");
}

Ref<KRDMediaGridStyle> defaultMediaGridStyle()
{
    KRDMediaGridStyle::registerClass();
    const QString identifier = KRDMediaGridStyle::defaultStyleIdentifier();
    return KRSStyle::createAs<KRDMediaGridStyle>(identifier, identifier, QString(), defaultMediaGridPropertyMap().get());
}

Ref<Object> RZMediaGridStyleDefaultValueForNilStyleProperty(const KRDMediaGridStyle& style, const QString& key)
{
    if (key != KRDLayoutStyleProperty)
        return nullptr;
    KRSStylesheet* sheet = style.stylesheet();
    auto* layout = sheet ? dynamic_cast<KRWPLayoutStyle*>(
                               sheet->styleWithIdentifier(RZMediaGridDefaultCaptionLayoutStyleIdentifier()))
                         : nullptr;
    KRU_CASSERT(layout, "we should have a default layout style");
    if (!layout)
        return nullptr;
    if (!layout->valueForProperty(KRWPLayoutParagraphStyleProperty())) {
        KRSStyle* paragraph = sheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier());
        Ref<KRWPParagraphStyle> made;
        if (!paragraph) {
            made = KRWPParagraphStyle::defaultStyle();
            sheet->addStyle(made.get());
            paragraph = made.get();
        }
        layout->setValue(Ref<Object>::retain(paragraph), KRWPLayoutParagraphStyleProperty());
    }
    return Ref<Object>::retain(layout);
}

void RZInstallMediaGridStyleAdditions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KRDMediaGridStyle::setDefaultPropertyMapHook(defaultMediaGridPropertyMap);
        KRDMediaGridStyle::setDefaultValueForNilStylePropertyHook(RZMediaGridStyleDefaultValueForNilStyleProperty);
    });
}
