#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class Font;

/// The toolkit's font manager over fontconfig: the installed families and their members with the
/// toolkit's weights and traits, fonts by family, traits and weight, conversion of a font to a
/// trait, fonts by PostScript name, raw font tables, coverage and fallback fonts, and the legacy
/// font families that older documents name (a family number and a set of style bits).
///
/// Fonts are the platform's `Font` values (a PostScript name and a size); the manager answers what
/// it knows of the face that name stands for. Raw tables are read from the face's file, so the
/// manager works without a GUI application. Legacy family numbers are the positions of the
/// families in the sorted list of installed families: stable for one set of fonts, not across
/// machines. A legacy family's name is its family name in UTF-8 (the system's encoding here),
/// at most 255 bytes.
///
/// The PostScript names of the printer's core faces (Helvetica, Times, Courier and their bold and
/// oblique faces), which documents name without the faces being installed, are answered by the
/// metric-compatible URW faces: the font keeps the name it was asked by, the face behind it answers
/// traits, weight, family and coverage, and conversions stay within the core names.
///
/// Weights are the toolkit's scale: 2 thin, 3 light, 4 book, 5 regular, 6 medium, 8 semibold,
/// 9 bold, 10 extra bold, 11 black.
///
/// Thread-safe: the faces are a snapshot behind a lock, taken again after `addFontFile`.
class FontManager {
public:
    /// The toolkit's font traits.
    enum Trait : unsigned {
        Italic = 1,
        Bold = 2,
        Unbold = 4,
        NonStandardCharacterSet = 8,
        Narrow = 16,
        Expanded = 32,
        Condensed = 64,
        SmallCaps = 128,
        Poster = 256,
        Compressed = 512,
        FixedPitch = 1024,
        Unitalic = 1u << 24,
    };
    /// Legacy style bits.
    enum LegacyStyle : unsigned { LegacyBold = 1, LegacyItalic = 2, LegacyCondense = 0x20, LegacyExtend = 0x40 };
    /// Legacy text encodings of a family: Roman, or the symbol encoding of symbol fonts.
    enum LegacyEncoding { LegacyRoman = 0, LegacySymbol = 33, LegacyDingbats = 34 };
    /// String encodings as the toolkit numbers them, for `mostCompatibleStringEncoding`.
    enum StringEncoding { SymbolStringEncoding = 6, MacRomanStringEncoding = 30 };

    /// One face of a family as `availableMembersOfFontFamily` lists it. Weight is the toolkit's
    /// scale (5 regular, 9 bold).
    struct Member {
        QString postScriptName;
        QString styleName;
        int weight = 5;
        unsigned traits = 0;
    };

    static FontManager& shared();

    /// Makes the fonts of a file available to this process (and to Qt's drawing when a GUI
    /// application runs). False when fontconfig cannot read the file.
    bool addFontFile(const QString& path);

    /// Family names, sorted, each once.
    QStringList availableFontFamilies() const;
    /// The faces of the family (exact name), lightest first, upright before italic; empty for an
    /// unknown family.
    std::vector<Member> availableMembersOfFontFamily(const QString& family) const;
    /// The face of the family that has every trait asked for (italic or unitalic, bold or unbold,
    /// condensed, narrow or compressed, expanded, fixed pitch, non-standard character set, small
    /// caps, poster) with the weight nearest to the one asked (the boldest-looking regular bold
    /// when bold is asked; of two as near, the one nearer the regular weight); null when the
    /// family has none.
    Ref<Font> fontWithFamily(const QString& family, unsigned traits, int weight, float size) const;
    /// The font of the same family that has the trait (bold, unbold, italic, unitalic, condensed,
    /// narrow, compressed, expanded), otherwise like the font; the font itself when the family has
    /// no such face or the trait is one the manager does not convert.
    Ref<Font> convertFont(const Font& font, unsigned trait) const;
    /// The font of the same family without any of the traits (bold, italic, condensed, narrow,
    /// compressed, expanded), otherwise like the font; the font itself when there is no such face.
    Ref<Font> convertFontToNotHaveTrait(const Font& font, unsigned traits) const;
    /// The font of the PostScript name, or null when no installed face has it.
    Ref<Font> fontWithName(const QString& postScriptName, float size) const;

    /// 0 for a font whose face is unknown.
    unsigned traitsOfFont(const Font& font) const;
    int weightOfFont(const Font& font) const;
    /// Null for an unknown face.
    QString familyName(const Font& font) const;
    /// The family's name in the user's language when the faces carry one (fonts name their
    /// family in several languages), else the family name itself.
    QString localizedNameForFamily(const QString& family) const;
    /// The settings of the ligature feature (type 1) that the face offers, each in its default
    /// state: required ligatures on (0), standard on (2), contextual on (18), discretionary off
    /// (5), historical off (21), from the face's OpenType substitution table. False when the
    /// face is unknown or its file cannot be read.
    bool ligatureSelectors(const Font& font, std::vector<std::uint16_t>* selectors) const;
    /// The full name ("DejaVu Sans Bold"); the PostScript name for an unknown face.
    QString displayName(const Font& font) const;
    /// From the face's "post" table, degrees counter-clockwise (negative leans right); 0 when
    /// unknown.
    float italicAngle(const Font& font) const;
    /// The symbol encoding for a face whose character map has a Windows symbol subtable and no
    /// Unicode one, Mac Roman otherwise.
    int mostCompatibleStringEncoding(const Font& font) const;

    /// The bytes of the table with that four-letter tag of the face, or an empty array when the
    /// face or the table is missing.
    QByteArray fontTable(const QString& postScriptName, const char* tag) const;
    /// The file that holds the face of the PostScript name and the face's index in it; false for
    /// an unknown face.
    bool fontFile(const QString& postScriptName, QString* path, int* index) const;
    bool coversCharacter(const Font& font, char32_t character) const;
    /// A font like the given one (family, weight, slant preferred) that covers the character, in
    /// fontconfig's order of preference; null when no face does.
    Ref<Font> fontCoveringCharacter(const Font& like, char32_t character) const;

    int legacyFamilyCount() const;
    /// The name bytes of the legacy family, or an empty array for a number out of range.
    QByteArray legacyFamilyName(int familyNumber) const;
    /// `LegacySymbol` when the family's plainest face is a symbol font, else `LegacyRoman`.
    int legacyFamilyEncoding(int familyNumber) const;
    /// The number of the family named by the bytes, or -1.
    int legacyFamilyNumber(const QByteArray& name) const;
    /// The face of a legacy family and style, and the style bits that face has by itself (the
    /// rest must be added by converting); false for an unknown family.
    bool legacyFont(int familyNumber, unsigned style, QString* postScriptName, unsigned* intrinsicStyle) const;
    /// The legacy family and intrinsic style of a face; false for an unknown face.
    bool legacyFamilyAndStyle(const QString& postScriptName, int* familyNumber, unsigned* style) const;

    /// The legacy style bits of traits (bold 1, italic 2, condensed 32, expanded 64).
    static unsigned legacyStyleOfTraits(unsigned traits) noexcept;

    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

private:
    FontManager();
    ~FontManager();

    struct Private;
    std::unique_ptr<Private> d;
};
