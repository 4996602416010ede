#include "GlyphInfo.h"

#include "Font.h"

#include <QHashFunctions>

TV_DEFINE_CLASS(GlyphInfo, Object)

Ref<GlyphInfo> GlyphInfo::makeWithGlyph(std::uint16_t glyph, const Font* font, const QString& baseString)
{
    Ref<GlyphInfo> info = Ref<GlyphInfo>::adopt(new GlyphInfo);
    info->m_glyph = glyph;
    info->m_baseString = baseString;
    if (font)
        info->m_fontName = font->fontName();
    return info;
}

Ref<GlyphInfo> GlyphInfo::makeWithCharacterIdentifier(std::uint16_t identifier, std::uint16_t collection,
                                                      const QString& baseString)
{
    Ref<GlyphInfo> info = Ref<GlyphInfo>::adopt(new GlyphInfo);
    info->m_characterIdentifier = identifier;
    info->m_characterCollection = collection;
    info->m_baseString = baseString;
    return info;
}

bool GlyphInfo::isEqual(const Object* other) const
{
    const auto* info = objectCast<const GlyphInfo>(other);
    return info && info->m_glyph == m_glyph && info->m_characterIdentifier == m_characterIdentifier
        && info->m_characterCollection == m_characterCollection && info->m_baseString == m_baseString
        && info->m_fontName == m_fontName;
}

std::size_t GlyphInfo::hash() const
{
    return qHash(m_baseString) ^ (std::size_t(m_glyph) << 16) ^ m_characterIdentifier;
}
