#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>

class Font;

/// The glyph that a run of characters (the base string) is shown with, as the glyph-info text
/// attribute carries it: either a glyph of one font, or a character identifier in a character
/// collection (collection 0 means none: the glyph of the font is meant). Immutable.
class GlyphInfo : public Object {
    TV_OBJECT(GlyphInfo)
public:
    /// The collections of character identifiers; the numbers are the system's.
    enum CharacterCollection : std::uint16_t {
        IdentityMapping = 0,
        AdobeCNS1 = 1,
        AdobeGB1 = 2,
        AdobeJapan1 = 3,
        AdobeJapan2 = 4,
        AdobeKorea1 = 5,
    };

    /// The glyph of the font (none is kept as no font name).
    static Ref<GlyphInfo> makeWithGlyph(std::uint16_t glyph, const Font* font, const QString& baseString);
    static Ref<GlyphInfo> makeWithCharacterIdentifier(std::uint16_t identifier, std::uint16_t collection,
                                                      const QString& baseString);

    /// The glyph of a glyph info made from a font; 0 for one made from a collection.
    std::uint16_t glyph() const noexcept { return m_glyph; }
    std::uint16_t characterIdentifier() const noexcept { return m_characterIdentifier; }
    std::uint16_t characterCollection() const noexcept { return m_characterCollection; }
    const QString& baseString() const noexcept { return m_baseString; }
    /// The font the glyph belongs to; null for a collection's identifier.
    const QString& fontName() const noexcept { return m_fontName; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<GlyphInfo*>(this)); }

protected:
    GlyphInfo() = default;
    ~GlyphInfo() override = default;

private:
    std::uint16_t m_glyph = 0;
    std::uint16_t m_characterIdentifier = 0;
    std::uint16_t m_characterCollection = 0;
    QString m_baseString;
    QString m_fontName;
};
