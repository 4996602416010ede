#include "QPFontManagerAdditions.h"

#include "QPCommonMessages.h"
#include "QPFontUtilities.h"
#include "QPMessageContext.h"

#include "Font.h"
#include "FontManager.h"

#include <QStringDecoder>

#include <bit>
#include <climits>
#include <optional>
#include <cstdlib>

namespace {

// Legacy style bits against the toolkit's traits, both ways.
constexpr struct {
    unsigned style;
    unsigned trait;
} fontAdditionsStyleTraits[] = {
    {FontManager::LegacyBold, FontManager::Bold},
    {FontManager::LegacyItalic, FontManager::Italic},
    {FontManager::LegacyCondense, FontManager::Condensed},
    {FontManager::LegacyExtend, FontManager::Expanded},
};

unsigned fontAdditionsTraitsOfStyle(unsigned style)
{
    unsigned traits = 0;
    for (const auto& entry : fontAdditionsStyleTraits)
        if (style & entry.style)
            traits |= entry.trait;
    return traits;
}

// The legacy encoding a family's name is read in: symbol and dingbats names are read as Roman.
int fontAdditionsNameEncoding(int familyEncoding)
{
    if (familyEncoding == FontManager::LegacySymbol || familyEncoding == FontManager::LegacyDingbats)
        return FontManager::LegacyRoman;
    return familyEncoding;
}

// Roman legacy names are the system's 8-bit text, which is UTF-8 here; other encodings have no
// equivalent, and bytes that are no UTF-8 give nothing.
std::optional<QString> fontAdditionsDecodeName(const QByteArray& bytes, int encoding)
{
    if (encoding != FontManager::LegacyRoman)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

} // namespace

Ref<Font> bestFitFontDefinitelyInFamily(const FontManager& manager, const QString& family, unsigned traits,
                                        std::int32_t weight, float size)
{
    Ref<Font> result;
    int best = INT_MAX;
    for (const FontManager::Member& member : manager.availableMembersOfFontFamily(family)) {
        if (member.postScriptName.isEmpty())
            continue;
        int distance = (member.traits & FontManager::Bold) ? 0 : std::abs(member.weight - weight);
        distance += std::popcount((member.traits ^ traits) & 0xFu);
        if (distance >= best)
            continue;
        if (Ref<Font> font = manager.fontWithFamily(family, member.traits, member.weight, size)) {
            result = std::move(font);
            best = distance;
        }
    }
    return result;
}

Ref<Font> bestFitFontWithFamily(const FontManager& manager, const QString& family, unsigned traits, float size)
{
    if (Ref<Font> font = manager.fontWithFamily(family, traits, 5, size))
        return font;
    Ref<Font> font = bestFitFontDefinitelyInFamily(manager, family, traits, 5, size);
    if (font) {
        QPEnsureCommonMessages();
        QPMessageContext::reportWarning(kQPMessageFontStylePropertiesLost, family);
    }
    return font;
}

std::int16_t fontFamilyForDravikName(const FontManager& manager, const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() <= 255) {
        const int number = manager.legacyFamilyNumber(bytes);
        if (number >= 0)
            return std::int16_t(number);
    }
    const int count = manager.legacyFamilyCount();
    for (int number = 0; number < count; ++number) {
        const std::optional<QString> familyName = fontAdditionsDecodeName(
            manager.legacyFamilyName(number), fontAdditionsNameEncoding(manager.legacyFamilyEncoding(number)));
        if (familyName && *familyName == name)
            return std::int16_t(number);
    }
    return -1;
}

Ref<Font> fontWithDravikName(const FontManager& manager, const QString& name, unsigned style, float size)
{
    const std::int16_t family = fontFamilyForDravikName(manager, name);
    if (family < 0)
        return nullptr;
    QString postScriptName;
    unsigned intrinsic = 0;
    if (!manager.legacyFont(family, style, &postScriptName, &intrinsic))
        return nullptr;
    Ref<Font> font = manager.fontWithName(postScriptName, size);
    if (!font)
        return nullptr;
    if (intrinsic == style)
        return font;
    return convertFontToAddDravikStyle(manager, *font, style);
}

Ref<Font> NSFontBestFitFromDravikNameNSString(const FontManager& manager, const QString& name, unsigned style,
                                              float size)
{
    if (size >= 65535.0f)
        size = 24.0f;
    if (Ref<Font> font = fontWithDravikName(manager, name, style, size))
        return font;
    unsigned traits = 0;
    if (style & FontManager::LegacyExtend)
        traits |= FontManager::Expanded;
    if (style & FontManager::LegacyCondense)
        traits |= FontManager::Condensed;
    traits |= (style & FontManager::LegacyBold) ? FontManager::Bold : FontManager::Unbold;
    traits |= (style & FontManager::LegacyItalic) ? FontManager::Italic : FontManager::Unitalic;
    return bestFitFontWithFamily(manager, name, traits, size);
}

bool convertFontName(const FontManager& manager, const QString& postScriptName, bool isSymbolic, QString* familyName,
                     unsigned* style)
{
    if (familyName)
        *familyName = QString();
    if (style)
        *style = 0;
    int family = -1;
    unsigned intrinsic = 0;
    if (!manager.legacyFamilyAndStyle(postScriptName, &family, &intrinsic) || family < 0 || family == 0xFFFF)
        return false;
    const QByteArray bytes = manager.legacyFamilyName(family);
    if (bytes.isEmpty())
        return false;
    const int encoding = isSymbolic ? int(FontManager::LegacyRoman)
                                    : fontAdditionsNameEncoding(manager.legacyFamilyEncoding(family));
    const std::optional<QString> name = fontAdditionsDecodeName(bytes, encoding);
    if (!name)
        return false;
    if (familyName)
        *familyName = *name;
    if (style)
        *style = intrinsic;
    return true;
}

bool fromNSFontGetExactDravikFontFamilyName(const FontManager& manager, const Font& font, QString* familyName,
                                            unsigned* style)
{
    return convertFontName(manager, font.fontName(), isSymbolicFont(font), familyName, style);
}

bool fromNSFontGetClosestDravikFontFamilyName(const FontManager& manager, const Font& font, QString* familyName,
                                              unsigned* style)
{
    const unsigned traits = manager.traitsOfFont(font);
    const unsigned removable = traits & ~unsigned(FontManager::Unbold | FontManager::Unitalic);
    const Ref<Font> plain = manager.convertFontToNotHaveTrait(font, removable);
    unsigned plainStyle = 0;
    if (!fromNSFontGetExactDravikFontFamilyName(manager, *plain, familyName, &plainStyle))
        return false;
    plainStyle |= FontManager::legacyStyleOfTraits(traits);
    if (style)
        *style = plainStyle;
    return true;
}

void fromNSFontGetDravikFamilyName(const FontManager& manager, const Font& font, QString* familyName, bool* bold,
                                   bool* italic, bool* condense, bool* extend)
{
    unsigned style = 0;
    bool found = fromNSFontGetExactDravikFontFamilyName(manager, font, familyName, &style)
        || fromNSFontGetClosestDravikFontFamilyName(manager, font, familyName, &style);
    if (!found) {
        if (familyName)
            *familyName = QString();
        style = manager.italicAngle(font) < 0 ? unsigned(FontManager::LegacyItalic) : 0;
    }
    if (bold)
        *bold = style & FontManager::LegacyBold;
    if (italic)
        *italic = style & FontManager::LegacyItalic;
    if (condense)
        *condense = style & FontManager::LegacyCondense;
    if (extend)
        *extend = style & FontManager::LegacyExtend;
}

void convertFontToDravikFamilyName(const FontManager& manager, const Font& font, QString* familyName, unsigned* style)
{
    if (fromNSFontGetExactDravikFontFamilyName(manager, font, familyName, style)
        || fromNSFontGetClosestDravikFontFamilyName(manager, font, familyName, style))
        return;
    QPEnsureCommonMessages();
    QPMessageContext::reportWarning(kQPMessageFontNotConverted, manager.displayName(font));
    if (familyName)
        *familyName = manager.familyName(font);
    if (style)
        *style = 0;
}

Ref<Font> convertFontToAddDravikStyle(const FontManager& manager, const Font& font, unsigned style)
{
    return convertFontToAddTraits(manager, font, fontAdditionsTraitsOfStyle(style));
}

Ref<Font> convertFontToAddTraits(const FontManager& manager, const Font& font, unsigned traits)
{
    static constexpr unsigned order[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, FontManager::Unitalic};
    const unsigned had = manager.traitsOfFont(font);
    Ref<Font> current = Font::make(font.fontName(), font.pointSize());
    for (const unsigned trait : order)
        if ((traits & trait) && !(had & trait))
            current = manager.convertFont(*current, trait);
    return current;
}
