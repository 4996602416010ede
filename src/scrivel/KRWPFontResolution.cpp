#include "KRWPFontResolution.h"

#include "KRWPCharacterStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPTextStyleProperties.h"

#include "Font.h"
#include "FontManager.h"
#include "Number.h"
#include "String.h"

namespace {

const Number* fontResolutionNumber(const Ref<Object>& value)
{
    return dynamic_cast<const Number*>(value.get());
}

} // namespace

Ref<Font> KRWPFastFindFontForStyle(const KRSStyle* characterStyle, const KRSStyle* paragraphStyle, int scalePercent)
{
    auto resolve = [&](const QString& key) {
        return KRWPResolvePropertyForStyle(characterStyle, paragraphStyle, key);
    };
    const Ref<Object> nameValue = resolve(KRWPFontNameProperty());
    const Ref<Object> sizeValue = resolve(KRWPFontSizeProperty());
    const Ref<Object> boldValue = resolve(KRWPFontBoldProperty());
    const Ref<Object> italicValue = resolve(KRWPFontItalicProperty());
    const Ref<Object> superscriptValue = resolve(KRWPSuperscriptProperty());

    const Number* size = fontResolutionNumber(sizeValue);
    float pointSize = size ? size->floatValue() : KRWPCharacterStyle::normalFontSize();
    // The scale is taken in double precision and the size kept in single, as stored sizes are.
    pointSize = float(double(pointSize) * (double(scalePercent) / 100.0));
    if (const Number* superscript = fontResolutionNumber(superscriptValue); superscript && superscript->intValue() != 0)
        pointSize *= 0.6666667f;

    const auto* name = dynamic_cast<const String*>(nameValue.get());
    const QString fontName = name ? name->string() : KRWPCharacterStyle::normalFontName();

    const FontManager& manager = FontManager::shared();
    Ref<Font> font = manager.fontWithName(fontName, pointSize);
    if (!font)
        font = Font::systemFont(pointSize);
    const unsigned traits = manager.traitsOfFont(*font);

    const Number* bold = fontResolutionNumber(boldValue);
    if (bold && bold->boolValue())
        font = manager.convertFont(*font, FontManager::Bold);
    else if (traits & FontManager::Bold)
        font = manager.convertFontToNotHaveTrait(*font, FontManager::Bold);

    const Number* italic = fontResolutionNumber(italicValue);
    if (italic && italic->boolValue())
        font = manager.convertFont(*font, FontManager::Italic);
    else if (traits & FontManager::Italic)
        font = manager.convertFontToNotHaveTrait(*font, FontManager::Italic);
    return font;
}
