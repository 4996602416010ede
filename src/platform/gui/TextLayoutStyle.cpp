#include "TextLayoutStyle.h"

#include "FontManager.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

TV_DEFINE_CLASS(TextLayoutStyle, Object)

Ref<TextLayoutStyle> TextLayoutStyle::make()
{
    return Ref<TextLayoutStyle>::adopt(new TextLayoutStyle);
}

Ref<TextLayoutStyle> TextLayoutStyle::makeCopy() const
{
    Ref<TextLayoutStyle> copy = make();
    copy->m_fontIdentifier = m_fontIdentifier;
    copy->m_size = m_size;
    copy->m_afterGlyphAdvance = m_afterGlyphAdvance;
    copy->m_featureSettings = m_featureSettings;
    copy->m_referenceValue = m_referenceValue;
    copy->m_imposedWidth = m_imposedWidth;
    copy->m_glyphVariant = m_glyphVariant;
    copy->m_hasGlyphVariant = m_hasGlyphVariant;
    return copy;
}

TextLayoutStyle::Status TextLayoutStyle::setAttribute(Attribute tag, std::size_t size, const void* value)
{
    if (!value)
        return BadAttributeValue;
    auto read = [&](auto* out) {
        if (size != sizeof(*out))
            return false;
        std::memcpy(out, value, sizeof(*out));
        return true;
    };
    switch (tag) {
    case Attribute::FontIdentifier: {
        std::uint32_t identifier = 0;
        if (!read(&identifier))
            return BadAttributeSize;
        m_fontIdentifier = identifier;
        return NoError;
    }
    case Attribute::Size:
    case Attribute::ImposedWidth:
    case Attribute::AfterGlyphAdvance: {
        Fixed fixed = 0;
        if (!read(&fixed))
            return BadAttributeSize;
        if (tag == Attribute::Size)
            m_size = fixed;
        else if (tag == Attribute::ImposedWidth)
            setImposedWidth(fixed);
        else
            m_afterGlyphAdvance = fixed;
        return NoError;
    }
    case Attribute::GlyphVariant: {
        GlyphVariant variant;
        if (!read(&variant))
            return BadAttributeSize;
        setGlyphVariant(variant);
        return NoError;
    }
    }
    return BadAttributeTag;
}

TextLayoutStyle::Fixed TextLayoutStyle::fixedFromFloat(double value) noexcept
{
    if (std::isnan(value))
        return 0;
    const double scaled = value * 65536.0;
    if (scaled >= 2147483648.0)
        return kFixedMax;
    if (scaled <= -2147483648.0)
        return std::numeric_limits<Fixed>::min();
    return Fixed(scaled);
}

namespace {

struct TextLayoutStyleIdentifiers {
    std::mutex lock;
    QHash<QString, std::uint32_t> byName;
    std::vector<QString> names;

    static TextLayoutStyleIdentifiers& shared()
    {
        static TextLayoutStyleIdentifiers* identifiers = new TextLayoutStyleIdentifiers;
        return *identifiers;
    }
};

} // namespace

std::uint32_t TextLayoutStyle::fontIdentifierForFont(const Font& font)
{
    if (!FontManager::shared().fontWithName(font.fontName(), font.pointSize()))
        return 0;
    // Identifiers are handed out in the order names are first asked for; they mean nothing
    // outside the process.
    TextLayoutStyleIdentifiers& identifiers = TextLayoutStyleIdentifiers::shared();
    std::lock_guard<std::mutex> guard(identifiers.lock);
    auto found = identifiers.byName.constFind(font.fontName());
    if (found != identifiers.byName.constEnd())
        return *found;
    identifiers.names.push_back(font.fontName());
    const std::uint32_t identifier = std::uint32_t(identifiers.names.size());
    identifiers.byName.insert(font.fontName(), identifier);
    return identifier;
}

QString TextLayoutStyle::fontNameForIdentifier(std::uint32_t identifier)
{
    TextLayoutStyleIdentifiers& identifiers = TextLayoutStyleIdentifiers::shared();
    std::lock_guard<std::mutex> guard(identifiers.lock);
    if (identifier == 0 || identifier > identifiers.names.size())
        return QString();
    return identifiers.names[identifier - 1];
}

void TextLayoutStyle::setFeatureSettings(std::vector<Font::FeatureSetting> settings)
{
    m_featureSettings = std::move(settings);
}

QString TextLayoutStyle::description() const
{
    return QStringLiteral("<TextLayoutStyle font %1 size %2 after-glyph advance %3, %4 feature settings>")
        .arg(m_fontIdentifier)
        .arg(floatFromFixed(m_size))
        .arg(floatFromFixed(m_afterGlyphAdvance))
        .arg(m_featureSettings.size());
}
