#pragma once

#include "Object.h"

#include <QString>

#include <array>

class Dictionary;
class Font;
class KRSStyle;
class MutableDictionary;

/// Translates between character properties of styles and the platform's text attributes, in
/// both directions, and makes fonts that carry a style's typographic feature settings.
///
/// Underline and strike-through 2 and 3 (double, triple) become the platform's double (9), and
/// 9 reads back as 2; subscript 2 is the platform's −1; tracking, a fraction of the font size,
/// is the platform's kerning in points at the font's size (12 without a font).
class KRWPPropertyConverter {
public:
    KRWPPropertyConverter() = delete;

    struct MappedProperty {
        QString attribute;
        QString property;
    };
    /// The pairs whose values pass unchanged both ways, in the order they are copied: underline
    /// colour, strike-through colour, foreground colour, baseline offset, stroke width, stroke
    /// colour, ligature.
    static const std::array<MappedProperty, 7> sMappedProperties;

    /// Adds the attributes of the primary style, with the font and its feature settings resolved
    /// over both styles (the secondary may be none). The font is handed back through `stickyFont`
    /// when given. Nothing without a dictionary or a primary style.
    static void mapCharacterPropertiesFromStyle(const KRSStyle* primary, const KRSStyle* secondary,
                                                MutableDictionary* attributes, Ref<Font>* stickyFont);
    static void mapCharacterPropertiesFromStyle(const KRSStyle* style, MutableDictionary* attributes,
                                                Ref<Font>* stickyFont)
    {
        mapCharacterPropertiesFromStyle(style, nullptr, attributes, stickyFont);
    }
    /// The attributes of a whole style array, the first (most specific) style winning; the font
    /// of an array of two or more is the array's own.
    static void mapCharacterPropertiesFromStyles(const KRSStyle* const* styles, unsigned count,
                                                 MutableDictionary* attributes, Ref<Font>* stickyFont);
    /// Puts a font with the styles' feature settings into the dictionary when they have any;
    /// the font is the one handed in, else resolved over the styles (and handed back).
    static void mapFontFeaturesFromStyle(const KRSStyle* primary, const KRSStyle* secondary,
                                         MutableDictionary* attributes, Ref<Font>* ioFont, int ligatures);
    /// The font with the resolved "kembFontFeatures" settings and, unless the ligature level is 1
    /// (standard), its ligature selectors turned off (level 0) or on (level 2); null when the
    /// styles carry fewer than 4 bytes of features.
    static Ref<Font> newFontWithFeaturesFromFont(const Font& font, const KRSStyle* primary,
                                                 const KRSStyle* secondary, int ligatures);
    /// A loose set of property values (not a style): the font of "fontName" at "fontSize" with
    /// "bold" and "italic", the shadow, underline and strike-through.
    static void mapCharacterPropertyFromDictionary(const Dictionary& properties, MutableDictionary* attributes);
    /// The reverse direction, into a property dictionary.
    static void mapCharacterPropertiesFromNS(const Dictionary& attributes, MutableDictionary* properties);
    static Ref<MutableDictionary> mapCharacterPropertiesFromNS(const Dictionary& attributes);
};
