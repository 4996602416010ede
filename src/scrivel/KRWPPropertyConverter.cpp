#include "KRWPPropertyConverter.h"

#include "KRWPFontResolution.h"
#include "KRWPPropertyResolution.h"
#include "KRWPTextStyleProperties.h"
#include "PointToAngle.h"

#include "KRRShadow.h"

#include "KRSStyle.h"

#include "AttributedString.h"
#include "Color.h"
#include "Data.h"
#include "Font.h"
#include "FontManager.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "Shadow.h"
#include "String.h"

#include <cmath>
#include <cstring>
#include <vector>

const std::array<KRWPPropertyConverter::MappedProperty, 7> KRWPPropertyConverter::sMappedProperties = {{
    {AttributeName::UnderlineColor, KRWPUnderlineColorProperty()},
    {AttributeName::StrikethroughColor, KRWPStrikethruColorProperty()},
    {AttributeName::ForegroundColor, KRWPFontColorProperty()},
    {AttributeName::BaselineOffset, KRWPBaselineShiftProperty()},
    {AttributeName::StrokeWidth, KRWPOutlineProperty()},
    {AttributeName::StrokeColor, KRWPOutlineColorProperty()},
    {AttributeName::Ligature, KRWPLigaturesProperty()},
}};

namespace {

const Number* converterNumber(const Ref<Object>& value)
{
    return dynamic_cast<const Number*>(value.get());
}

// Underline and strike-through: 0 none, 9 the platform's double, 1 single for anything else.
int converterLineToPlatform(int style)
{
    if (style == 0)
        return 0;
    return style == 2 || style == 3 ? 9 : 1;
}

int converterLineFromPlatform(int style)
{
    if (style == 0)
        return 0;
    return style == 9 ? 2 : 1;
}

void converterPutLine(const Ref<Object>& value, const QString& attribute, MutableDictionary& attributes)
{
    if (const Number* number = converterNumber(value))
        attributes.setObject(Number::fromInt(converterLineToPlatform(number->intValue())), attribute);
}

void converterPutShadow(const Ref<Object>& value, MutableDictionary& attributes, bool removeWhenDisabled)
{
    const auto* shadow = dynamic_cast<const KRRShadow*>(value.get());
    if (!shadow)
        return;
    if (Ref<Shadow> platform = shadow->nsShadow())
        attributes.setObject(platform, AttributeName::Shadow);
    else if (removeWhenDisabled && !shadow->enabled())
        attributes.removeObjectForKey(AttributeName::Shadow);
}

float converterFontSize(const Dictionary& attributes)
{
    const auto* font = dynamic_cast<const Font*>(attributes.objectForKey(AttributeName::Font).get());
    return font ? font->pointSize() : 12.0f;
}

std::vector<std::uint16_t> converterUnpack(const QByteArray& bytes)
{
    std::vector<std::uint16_t> values(std::size_t(bytes.size()) / 2);
    if (!values.empty())
        std::memcpy(values.data(), bytes.constData(), values.size() * 2);
    return values;
}

} // namespace

void KRWPPropertyConverter::mapCharacterPropertiesFromStyle(const KRSStyle* primary, const KRSStyle* secondary,
                                                            MutableDictionary* attributes, Ref<Font>* stickyFont)
{
    if (!attributes || !primary)
        return;
    Ref<Font> font;
    if (primary->valueForProperty(KRWPFontNameProperty())
        || (secondary && secondary->valueForProperty(KRWPFontNameProperty()))) {
        font = KRWPResolveFontForStyle(primary, secondary);
        attributes->setObject(font, AttributeName::Font);
        if (stickyFont)
            *stickyFont = font;
    }
    for (const MappedProperty& pair : sMappedProperties)
        if (Ref<Object> value = primary->valueForProperty(pair.property))
            attributes->setObject(value, pair.attribute);
    converterPutLine(primary->valueForProperty(KRWPUnderlineProperty()), AttributeName::UnderlineStyle, *attributes);
    converterPutLine(primary->valueForProperty(KRWPStrikethruProperty()), AttributeName::StrikethroughStyle,
                     *attributes);
    converterPutShadow(primary->valueForProperty(KRWPShadowProperty()), *attributes, true);
    if (const Number* superscript = converterNumber(primary->valueForProperty(KRWPSuperscriptProperty()))) {
        const int value = superscript->intValue();
        attributes->setObject(Number::fromInt(value == 2 ? -1 : value), AttributeName::Superscript);
    }
    if (const Number* tracking = converterNumber(primary->valueForProperty(KRWPTrackingProperty()))) {
        const float size = stickyFont && *stickyFont ? (*stickyFont)->pointSize() : 12.0f;
        attributes->setObject(Number::fromFloat(tracking->floatValue() * size), AttributeName::Kern);
    }
    const KRSStyle* pair[] = {primary, secondary};
    const Number* ligatures = converterNumber(KRWPResolvePropertyForStyles(pair, 2, KRWPLigaturesProperty()));
    mapFontFeaturesFromStyle(primary, secondary, attributes, &font, ligatures ? ligatures->intValue() : 0);
    if (stickyFont && font)
        *stickyFont = font;
}

void KRWPPropertyConverter::mapCharacterPropertiesFromStyles(const KRSStyle* const* styles, unsigned count,
                                                             MutableDictionary* attributes, Ref<Font>* stickyFont)
{
    if (!styles || !attributes)
        return;
    for (unsigned i = count; i-- > 0;)
        if (styles[i])
            mapCharacterPropertiesFromStyle(styles[i], nullptr, attributes, stickyFont);
    if (count >= 2)
        if (Ref<Font> font = KRWPFastFindFontForStyles(styles, count, 100))
            attributes->setObject(font, AttributeName::Font);
}

void KRWPPropertyConverter::mapFontFeaturesFromStyle(const KRSStyle* primary, const KRSStyle* secondary,
                                                     MutableDictionary* attributes, Ref<Font>* ioFont, int ligatures)
{
    if (!attributes)
        return;
    const KRSStyle* pair[] = {primary, secondary};
    if (!KRWPResolvePropertyForStyles(pair, 2, KRWPKEMBFontFeaturesProperty()))
        return;
    Ref<Font> font = ioFont ? *ioFont : nullptr;
    if (!font) {
        font = KRWPResolveFontForStyle(primary, secondary);
        if (ioFont)
            *ioFont = font;
    }
    if (!font)
        return;
    if (Ref<Font> featured = newFontWithFeaturesFromFont(*font, primary, secondary, ligatures)) {
        attributes->setObject(featured, AttributeName::Font);
        if (ioFont)
            *ioFont = featured;
    }
}

Ref<Font> KRWPPropertyConverter::newFontWithFeaturesFromFont(const Font& font, const KRSStyle* primary,
                                                             const KRSStyle* secondary, int ligatures)
{
    const KRSStyle* pair[] = {primary, secondary};
    const auto* data = dynamic_cast<const Data*>(
        KRWPResolvePropertyForStyles(pair, 2, KRWPKEMBFontFeaturesProperty()).get());
    if (!data || data->length() < 4)
        return nullptr;
    const std::size_t n = std::size_t(data->length()) / 4;
    const std::vector<std::uint16_t> values = converterUnpack(data->bytes());
    std::vector<Font::FeatureSetting> settings;
    settings.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        settings.push_back({values[i], values[n + i]});
    if (ligatures != 1) {
        std::vector<std::uint16_t> selectors;
        if (FontManager::shared().ligatureSelectors(font, &selectors)) {
            constexpr std::uint16_t ligatureType = 1;
            for (std::uint16_t selector : selectors) {
                if (ligatures == 0 && selector % 2 == 0)
                    selector = std::uint16_t(selector + 1);
                else if (ligatures == 2 && selector % 2 == 1)
                    selector = std::uint16_t(selector - 1);
                settings.push_back({ligatureType, selector});
            }
        }
    }
    return Font::make(font.fontName(), font.pointSize(), std::move(settings));
}

void KRWPPropertyConverter::mapCharacterPropertyFromDictionary(const Dictionary& properties,
                                                               MutableDictionary* attributes)
{
    if (!attributes)
        return;
    const FontManager& manager = FontManager::shared();
    for (const auto& [keyObject, value] : properties) {
        const QString key = keyObject->description();
        if (key == KRWPFontNameProperty()) {
            const auto* name = dynamic_cast<const String*>(value.get());
            if (!name)
                continue;
            const Number* size = converterNumber(properties.objectForKey(KRWPFontSizeProperty()));
            Ref<Font> font = manager.fontWithName(name->string(), size ? size->floatValue() : 0.0f);
            if (!font)
                continue;
            const Number* bold = converterNumber(properties.objectForKey(KRWPFontBoldProperty()));
            if (bold && bold->boolValue())
                font = manager.convertFont(*font, FontManager::Bold);
            const Number* italic = converterNumber(properties.objectForKey(KRWPFontItalicProperty()));
            if (italic && italic->boolValue())
                font = manager.convertFont(*font, FontManager::Italic);
            attributes->setObject(font, AttributeName::Font);
        } else if (key == KRWPShadowProperty()) {
            converterPutShadow(value, *attributes, false);
        } else if (key == KRWPUnderlineProperty()) {
            converterPutLine(value, AttributeName::UnderlineStyle, *attributes);
        } else if (key == KRWPStrikethruProperty()) {
            converterPutLine(value, AttributeName::StrikethroughStyle, *attributes);
        }
    }
}

void KRWPPropertyConverter::mapCharacterPropertiesFromNS(const Dictionary& attributes, MutableDictionary* properties)
{
    if (!properties)
        return;
    const FontManager& manager = FontManager::shared();
    for (const auto& [keyObject, value] : attributes) {
        const QString key = keyObject->description();
        if (key == AttributeName::UnderlineStyle || key == AttributeName::StrikethroughStyle) {
            if (const Number* number = converterNumber(value))
                properties->setObject(Number::fromInt(converterLineFromPlatform(number->intValue())),
                                      key == AttributeName::UnderlineStyle ? KRWPUnderlineProperty()
                                                                           : KRWPStrikethruProperty());
        } else if (key == AttributeName::Shadow) {
            if (value.get() == Null::null()) {
                properties->setObject(KRRShadow::nullShadow(), KRWPShadowProperty());
            } else if (const auto* shadow = dynamic_cast<const Shadow*>(value.get())) {
                const Size offset = shadow->shadowOffset();
                const Point vector{offset.width, -offset.height};
                const Ref<Color> color = shadow->shadowColor();
                const float opacity = color ? color->alphaComponent() : 1.0f;
                properties->setObject(
                    KRRShadow::shadowWithAngle(float(PointToAngle(vector)), float(std::hypot(vector.x, vector.y)),
                                               int(std::lround(shadow->shadowBlurRadius())), opacity,
                                               color ? color->withAlphaComponent(1).get() : nullptr),
                    KRWPShadowProperty());
            }
        } else if (key == AttributeName::Font) {
            const auto* font = dynamic_cast<const Font*>(value.get());
            if (!font)
                continue;
            const unsigned traits = manager.traitsOfFont(*font);
            const bool bold = traits & FontManager::Bold;
            const bool italic = traits & FontManager::Italic;
            Ref<Font> plain = Ref<Font>::retain(const_cast<Font*>(font));
            if (bold)
                plain = manager.convertFontToNotHaveTrait(*plain, FontManager::Bold);
            if (italic)
                plain = manager.convertFontToNotHaveTrait(*plain, FontManager::Italic);
            Ref<Font> back = plain;
            if (bold)
                back = manager.convertFont(*back, FontManager::Bold);
            if (italic)
                back = manager.convertFont(*back, FontManager::Italic);
            const Font& stored = back->isEqual(font) ? *plain : *font;
            properties->setObject(str(stored.fontName()), KRWPFontNameProperty());
            properties->setObject(Number::fromFloat(stored.pointSize()), KRWPFontSizeProperty());
            auto putIfMissing = [&](const QString& property, Ref<Object> v) {
                if (!properties->objectForKey(property))
                    properties->setObject(std::move(v), property);
            };
            putIfMissing(KRWPFontBoldProperty(), Number::fromBool(bold));
            putIfMissing(KRWPFontItalicProperty(), Number::fromBool(italic));
            putIfMissing(KRWPUnderlineProperty(), Number::fromInt(0));
            putIfMissing(KRWPOutlineProperty(), Number::fromFloat(0));
            putIfMissing(KRWPStrikethruProperty(), Number::fromInt(0));
            const std::vector<Font::FeatureSetting>& settings = font->featureSettings();
            if (!settings.empty()) {
                std::vector<std::uint16_t> packed(settings.size() * 2);
                for (std::size_t i = 0; i < settings.size(); ++i) {
                    packed[i] = settings[i].type;
                    packed[settings.size() + i] = settings[i].selector;
                }
                properties->setObject(
                    Data::make(QByteArray(reinterpret_cast<const char*>(packed.data()), qsizetype(packed.size() * 2))),
                    KRWPKEMBFontFeaturesProperty());
            }
        } else if (key == AttributeName::Kern) {
            if (const Number* kern = converterNumber(value))
                properties->setObject(Number::fromFloat(kern->floatValue() / converterFontSize(attributes)),
                                      KRWPTrackingProperty());
        } else if (key == AttributeName::Superscript) {
            if (const Number* superscript = converterNumber(value)) {
                const int level = superscript->intValue();
                properties->setObject(Number::fromInt(level > 0 ? 1 : level < 0 ? 2 : 0), KRWPSuperscriptProperty());
            }
        } else {
            for (const MappedProperty& pair : sMappedProperties)
                if (key == pair.attribute) {
                    properties->setObject(value, pair.property);
                    break;
                }
        }
    }
}

Ref<MutableDictionary> KRWPPropertyConverter::mapCharacterPropertiesFromNS(const Dictionary& attributes)
{
    Ref<MutableDictionary> properties = MutableDictionary::make();
    mapCharacterPropertiesFromNS(attributes, properties.get());
    return properties;
}
