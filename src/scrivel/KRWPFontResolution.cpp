#include "KRWPFontResolution.h"

#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStyle.h"

#include "KRUAssert.h"

#include "Color.h"
#include "Font.h"
#include "FontManager.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"
#include "Unarchiver.h"
#include "UserDefaults.h"

#include <QSet>

#include <memory>

namespace {

const Number* fontResolutionNumber(const Ref<Object>& value)
{
    return dynamic_cast<const Number*>(value.get());
}

bool fontResolutionBool(const Ref<Object>& value)
{
    const Number* number = fontResolutionNumber(value);
    return number && number->boolValue();
}

// Names the font manager had no face for; none until the first miss.
std::unique_ptr<QSet<QString>>& fontResolutionMissingNames()
{
    static std::unique_ptr<QSet<QString>> names;
    return names;
}

struct FontResolutionDefaults {
    bool loaded = false;
    KRWPUserDefaultsCache cache;
};

FontResolutionDefaults& fontResolutionDefaults()
{
    static FontResolutionDefaults defaults;
    return defaults;
}

} // namespace

Ref<Font> KRWPResolveFontForStylesWithScale(const KRSStyle* const* styles, unsigned count, int scalePercent)
{
    auto resolve = [&](const QString& key) { return KRWPResolvePropertyForStyles(styles, count, key); };
    const Ref<Object> nameValue = resolve(KRWPFontNameProperty());
    const Ref<Object> sizeValue = resolve(KRWPFontSizeProperty());
    const Ref<Object> boldValue = resolve(KRWPFontBoldProperty());
    const Ref<Object> italicValue = resolve(KRWPFontItalicProperty());

    const Number* size = fontResolutionNumber(sizeValue);
    float pointSize = size ? size->floatValue() : KRWPCharacterStyle::normalFontSize();
    // The scale is taken in double precision and the size kept in single, as stored sizes are.
    pointSize = float(double(pointSize) * (double(scalePercent) / 100.0));
    if (const Number* superscript = fontResolutionNumber(resolve(KRWPSuperscriptProperty()));
        superscript && superscript->intValue() != 0)
        pointSize *= 0.6666667f;

    const auto* name = dynamic_cast<const String*>(nameValue.get());
    const QString fontName = name ? name->string() : KRWPCharacterStyle::normalFontName();

    const FontManager& manager = FontManager::shared();
    std::unique_ptr<QSet<QString>>& missing = fontResolutionMissingNames();
    Ref<Font> font;
    if (!missing || !missing->contains(fontName))
        font = manager.fontWithName(fontName, pointSize);
    if (!font) {
        if (!missing)
            missing = std::make_unique<QSet<QString>>();
        missing->insert(fontName);
        font = Font::systemFont(pointSize);
    }
    const unsigned traits = manager.traitsOfFont(*font);

    if (fontResolutionBool(boldValue))
        font = manager.convertFont(*font, FontManager::Bold);
    else if (traits & FontManager::Bold)
        font = manager.convertFontToNotHaveTrait(*font, FontManager::Bold);

    if (fontResolutionBool(italicValue))
        font = manager.convertFont(*font, FontManager::Italic);
    else if (traits & FontManager::Italic)
        font = manager.convertFontToNotHaveTrait(*font, FontManager::Italic);
    return font;
}

Ref<Font> KRWPResolveFontForStyle(const KRSStyle* style, const KRSStyle* secondaryStyle)
{
    const KRSStyle* styles[] = {style, secondaryStyle};
    return KRWPResolveFontForStylesWithScale(styles, 2, 100);
}

Ref<Font> KRWPFastFindFontForStyle(const KRSStyle* characterStyle, const KRSStyle* paragraphStyle, int scalePercent)
{
    // A paragraph style keeps the font with the typesetter attributes it caches for the pair;
    // filling that cache does not change the style itself. The typesetter sets text at 40 to
    // 100 percent only; a larger scale (a zoomed view) is resolved afresh.
    if (scalePercent >= 40 && scalePercent <= 100)
        if (auto* paragraph = const_cast<KRWPParagraphStyle*>(dynamic_cast<const KRWPParagraphStyle*>(paragraphStyle)))
            if (Ref<Font> font = paragraph->fastFindFontForCharacterStyle(characterStyle, scalePercent))
                return font;
    const KRSStyle* styles[] = {characterStyle, paragraphStyle};
    return KRWPResolveFontForStylesWithScale(styles, 2, scalePercent);
}

Ref<Font> KRWPFastFindFontForStyles(const KRSStyle* const* styles, unsigned count, int scalePercent)
{
    if (styles && count == 2 && dynamic_cast<const KRWPParagraphStyle*>(styles[1]))
        return KRWPFastFindFontForStyle(styles[0], styles[1], scalePercent);
    return KRWPResolveFontForStylesWithScale(styles, count, scalePercent);
}

void KRWPClearMissingFontNameCache()
{
    fontResolutionMissingNames().reset();
}

std::uint32_t KRWPFontCoversCharactersInText(const Font& font, const char16_t* text, std::uint32_t start,
                                             std::uint32_t end)
{
    const FontManager& manager = FontManager::shared();
    std::uint32_t i = start;
    while (text && i < end) {
        const char16_t unit = text[i];
        char32_t character = unit;
        std::uint32_t units = 1;
        if (QChar::isHighSurrogate(unit) && i + 1 < end && QChar::isLowSurrogate(text[i + 1])) {
            character = QChar::surrogateToUcs4(unit, text[i + 1]);
            units = 2;
        } else if (QChar::isSurrogate(unit)) {
            return i;
        }
        if (!manager.coversCharacter(font, character))
            return i;
        i += units;
    }
    return end;
}

bool KRWPFontCoversAllCharactersInText(const Font& font, const char16_t* text, std::uint32_t length)
{
    return KRWPFontCoversCharactersInText(font, text, 0, length) == length;
}

bool KRWPFontCoversAllCharactersInString(const Font& font, const QString& string)
{
    return KRWPFontCoversAllCharactersInText(font, reinterpret_cast<const char16_t*>(string.utf16()),
                                             std::uint32_t(string.size()));
}

bool KRWPShouldUpgradeFontWeight(std::uint64_t documentVersion)
{
    return documentVersion < 72007061400ULL;
}

QString KRWPUpgradeFontWeight(const KRSStyle* characterStyle, const KRSStyle* paragraphStyle)
{
    const KRSStyle* styles[] = {characterStyle, paragraphStyle};
    const auto* name = dynamic_cast<const String*>(KRWPResolvePropertyForStyles(styles, 2, KRWPFontNameProperty()).get());
    if (!name)
        return QString();
    const FontManager& manager = FontManager::shared();
    const float size = Font::systemFontSize();
    const Ref<Font> font = manager.fontWithName(name->string(), size);
    if (!font)
        return QString();
    const unsigned traits = manager.traitsOfFont(*font);
    const QString family = manager.familyName(*font);
    const bool wantsBold = fontResolutionBool(KRWPResolvePropertyForStyles(styles, 2, KRWPFontBoldProperty()));

    if (traits & FontManager::Bold) {
        if (wantsBold)
            return QString();
        const unsigned plain = traits & ~unsigned(FontManager::Bold);
        const Ref<Font> regular = manager.fontWithFamily(family, plain, 4, size);
        const Ref<Font> medium = manager.fontWithFamily(family, plain, 6, size);
        if (!regular || !medium)
            return QString();
        const int regularWeight = manager.weightOfFont(*regular);
        if ((regularWeight == 4 || regularWeight == 5) && manager.weightOfFont(*medium) == 6)
            return regular->fontName();
        return QString();
    }
    if (!wantsBold)
        return QString();
    const unsigned wanted = traits & ~unsigned(FontManager::Unbold);
    auto heavyEnough = [&](const Ref<Font>& face) {
        if (!face)
            return false;
        const int weight = manager.weightOfFont(*face);
        return weight == 7 || weight == 8;
    };
    Ref<Font> heavier = manager.fontWithFamily(family, wanted, 7, size);
    if (!heavyEnough(heavier))
        heavier = manager.fontWithFamily(family, wanted, 8, size);
    return heavyEnough(heavier) ? heavier->fontName() : QString();
}

Ref<MutableDictionary> KRWPPropertiesForFontChange(const Font* oldFont, bool oldBold, bool oldItalic,
                                                   const Font* newFont)
{
    if (!oldFont || !newFont)
        KRU_CFAIL("KRWPPropertiesForFontChange: font param is nil");
    Ref<MutableDictionary> changes = MutableDictionary::make();
    if (!newFont)
        return changes;
    const FontManager& manager = FontManager::shared();
    const unsigned traits = manager.traitsOfFont(*newFont);
    const bool newBold = traits & FontManager::Bold;
    const bool newItalic = traits & FontManager::Italic;
    if (newBold != oldBold)
        changes->setObject(Number::fromBool(newBold), KRWPFontBoldProperty());
    if (newItalic != oldItalic)
        changes->setObject(Number::fromBool(newItalic), KRWPFontItalicProperty());
    if (!oldFont || newFont->pointSize() != oldFont->pointSize())
        changes->setObject(Number::fromFloat(newFont->pointSize()), KRWPFontSizeProperty());
    Ref<Font> font = Ref<Font>::retain(const_cast<Font*>(newFont));
    if (newBold != oldBold)
        font = newBold ? manager.convertFont(*font, FontManager::Bold)
                       : manager.convertFontToNotHaveTrait(*font, FontManager::Bold);
    if (newItalic != oldItalic)
        font = newItalic ? manager.convertFont(*font, FontManager::Italic)
                         : manager.convertFontToNotHaveTrait(*font, FontManager::Italic);
    if (!oldFont || font->fontName() != oldFont->fontName())
        changes->setObject(str(font->fontName()), KRWPFontNameProperty());
    return changes;
}

Ref<Dictionary> KRWPCharPropertiesForParStyleDifference(const KRSStyle* first, const KRSStyle* second)
{
    if (!second)
        return nullptr;
    const Ref<Dictionary> secondMap = second->overridePropertyMap();
    if (!secondMap)
        return nullptr;
    const Ref<Dictionary> firstMap = first ? first->overridePropertyMap() : nullptr;
    const QStringList characterKeys = KRWPCharacterStyle::characterPropertyKeys();
    Ref<MutableDictionary> result = MutableDictionary::make();
    for (const auto& [key, value] : *secondMap) {
        const QString name = key->description();
        if (!characterKeys.contains(name) || !value)
            continue;
        const Ref<Object> firstValue = firstMap ? firstMap->objectForKey(name) : nullptr;
        if (!value->isEqual(firstValue.get()))
            result->setObject(value, name);
    }
    return result->count() ? Ref<Dictionary>(result) : nullptr;
}

const KRWPUserDefaultsCache& KRWPGetUserDefaultsCache()
{
    FontResolutionDefaults& defaults = fontResolutionDefaults();
    if (defaults.loaded)
        return defaults.cache;
    // Changed settings are read again on the next frame. The token lives with the process.
    static const NotificationToken* watching = new NotificationToken(NotificationCenter::defaultCenter().addObserver(
        UserDefaults::DidChangeNotification, nullptr, [](Notification&) { KRWPResetUserDefaultsCache(); }));
    (void)watching;
    const UserDefaults& userDefaults = UserDefaults::standard();
    Ref<Color> color;
    const QByteArray archived = userDefaults.dataForKey(QStringLiteral("InvisibleTextColor"));
    if (!archived.isEmpty())
        color = objectCast<Color>(Unarchiver::unarchiveObjectWithData(archived));
    if (!color)
        color = Color::calibratedRGB(0.18039216f, 0.53333336f, 0.92156863f, 1);
    defaults.cache.invisibleTextColor = color;
    defaults.cache.antiAliasingThreshold = userDefaults.integerForKey(QStringLiteral("VantorAntiAliasingThreshold"));
    defaults.cache.spellAsYouType = userDefaults.boolForKey(QStringLiteral("SpellAsYouType"));
    defaults.cache.proofreadAsYouType = userDefaults.boolForKey(QStringLiteral("ProofreadAsYouType"));
    defaults.loaded = true;
    return defaults.cache;
}

void KRWPResetUserDefaultsCache()
{
    FontResolutionDefaults& defaults = fontResolutionDefaults();
    if (!defaults.loaded)
        return;
    defaults.cache = KRWPUserDefaultsCache();
    defaults.loaded = false;
}
