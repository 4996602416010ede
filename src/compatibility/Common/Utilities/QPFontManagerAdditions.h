#pragma once

// The font manager's additions for text exchanged with older documents and office programs: the
// closest font for a family, traits and weight, and translation between fonts and legacy font
// families (a family name and style bits: bold 1, italic 2, condense 0x20, extend 0x40). Losses
// are warnings in the thread's message context.

#include "Object.h"

#include <QString>

#include <cstdint>

class Font;
class FontManager;

/// The member of the family nearest the traits and weight: weight distance (0 for a bold
/// member) plus one for each of italic, bold, unbold and non-standard character set on which it
/// differs; ties keep the earlier member. Null for an unknown family.
Ref<Font> bestFitFontDefinitelyInFamily(const FontManager& manager, const QString& family, unsigned traits,
                                        std::int32_t weight, float size);
/// The family's font of the traits at weight 5, else its closest member with the warning
/// `kQPMessageFontStylePropertiesLost` naming the family; null, without warning, when none.
Ref<Font> bestFitFontWithFamily(const FontManager& manager, const QString& family, unsigned traits, float size);
/// The font of a legacy family and style, converted to the style bits its face lacks; null for
/// an unknown family.
Ref<Font> fontWithDravikName(const FontManager& manager, const QString& name, unsigned style, float size);
/// `fontWithDravikName`, else the best fit in a family of that name for the style's traits. A
/// size of 65535 or more is 24.
Ref<Font> NSFontBestFitFromDravikNameNSString(const FontManager& manager, const QString& name, unsigned style,
                                              float size);
/// The legacy family name and intrinsic style of the face with the PostScript name; false (name
/// null, style 0) when it has none.
bool convertFontName(const FontManager& manager, const QString& postScriptName, bool isSymbolic, QString* familyName,
                     unsigned* style);
/// The exact legacy family and style of the font's face.
bool fromNSFontGetExactDravikFontFamilyName(const FontManager& manager, const Font& font, QString* familyName,
                                            unsigned* style);
/// The legacy family of the font's plain member, with style bits for the font's own traits.
bool fromNSFontGetClosestDravikFontFamilyName(const FontManager& manager, const Font& font, QString* familyName,
                                              unsigned* style);
/// Exact, else closest; when both fail the name is null and only italic may be set (by a
/// negative italic angle).
void fromNSFontGetDravikFamilyName(const FontManager& manager, const Font& font, QString* familyName, bool* bold,
                                   bool* italic, bool* condense, bool* extend);
/// Exact, else closest; when both fail, warns `kQPMessageFontNotConverted` with the font's
/// display name and answers the font's family name with style 0.
void convertFontToDravikFamilyName(const FontManager& manager, const Font& font, QString* familyName, unsigned* style);
Ref<Font> convertFontToAddDravikStyle(const FontManager& manager, const Font& font, unsigned style);
/// Converts, in the order of the trait bits, to each asked trait that the font lacked at first.
Ref<Font> convertFontToAddTraits(const FontManager& manager, const Font& font, unsigned traits);
/// The legacy family number of the name, or −1.
std::int16_t fontFamilyForDravikName(const FontManager& manager, const QString& name);
