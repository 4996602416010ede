#pragma once

// Fonts of text from its styles. A style array is the most specific style first (a run's
// character style, then its paragraph style); null entries are skipped.

#include "Font.h"
#include "Object.h"

#include <QString>

#include <cstdint>

class Color;
class Dictionary;
class Font;
class KRSStyle;
class MutableDictionary;

/// The font of the style array at a text scale (100 is unscaled): the resolved "fontName" (a
/// PostScript name; "Helvetica" when none) at the resolved "fontSize" (12 when none) times the
/// scale, two thirds of that for superscript and subscript, with the bold and italic traits the
/// styles ask for or without them. A name the font manager does not know gives the system font
/// at that size and is not asked for again. Never null.
Ref<Font> KRWPResolveFontForStylesWithScale(const KRSStyle* const* styles, unsigned count, int scalePercent);
inline Ref<Font> KRWPResolveFontForStyles(const KRSStyle* const* styles, unsigned count)
{
    return KRWPResolveFontForStylesWithScale(styles, count, 100);
}
/// Over the pair (style, secondary style) at 100 %; either may be none.
Ref<Font> KRWPResolveFontForStyle(const KRSStyle* style, const KRSStyle* secondaryStyle);
/// The font of a character style over a paragraph style at a scale: the one the paragraph style
/// keeps with its typesetter attributes for the character style, else resolved afresh.
Ref<Font> KRWPFastFindFontForStyle(const KRSStyle* characterStyle, const KRSStyle* paragraphStyle, int scalePercent);
/// The fast path for a (character style, paragraph style) pair, the full resolution otherwise.
Ref<Font> KRWPFastFindFontForStyles(const KRSStyle* const* styles, unsigned count, int scalePercent);
/// Forgets the font names found missing, so that they are asked for again.
void KRWPClearMissingFontNameCache();

/// The index of the first UTF-16 unit from `start` whose character the font lacks, or `end` when
/// it has them all. A surrogate pair counts as its character (both units covered or neither); a
/// lone surrogate is never covered.
std::uint32_t KRWPFontCoversCharactersInText(const Font& font, const char16_t* text, std::uint32_t start,
                                             std::uint32_t end);
bool KRWPFontCoversAllCharactersInText(const Font& font, const char16_t* text, std::uint32_t length);
bool KRWPFontCoversAllCharactersInString(const Font& font, const QString& string);

/// Documents older than 72007061400 stored bold and weights of their own; their fonts are
/// upgraded on reading.
bool KRWPShouldUpgradeFontWeight(std::uint64_t documentVersion);
/// The face name to store instead of the resolved "fontName" of the pair (either may be none) so
/// that a face of a family with medium or semibold weights keeps the weight the older version
/// drew: the regular face for a bold face not asked to be bold, the medium-to-semibold face (7 or
/// 8) for a plain face asked to be bold. Null when nothing changes or a face is missing.
QString KRWPUpgradeFontWeight(const KRSStyle* characterStyle, const KRSStyle* paragraphStyle);
/// The properties that a font-panel change from the old font (with its bold and italic states)
/// to the new one changes: "bold", "italic", "fontSize" and "fontName", each only when it
/// differs. Either font missing is reported and gives what can be compared.
Ref<MutableDictionary> KRWPPropertiesForFontChange(const Font* oldFont, bool oldBold, bool oldItalic,
                                                   const Font* newFont);
/// The character properties of the second style's own map whose values differ from the first
/// style's own ones; null when none do.
Ref<Dictionary> KRWPCharPropertiesForParStyleDifference(const KRSStyle* first, const KRSStyle* second);

/// What text drawing reads of the user's settings on every frame.
struct KRWPUserDefaultsCache {
    Ref<Color> invisibleTextColor;
    long long antiAliasingThreshold = 0;
    bool spellAsYouType = false;
    bool proofreadAsYouType = false;
};
/// The settings, read from the user defaults on first use after a reset.
const KRWPUserDefaultsCache& KRWPGetUserDefaultsCache();
void KRWPResetUserDefaultsCache();
