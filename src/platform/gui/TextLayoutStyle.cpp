#include "TextLayoutStyle.h"

#include "FontManager.h"

#include <QHash>

#include <cmath>
#include <limits>
#include <mutex>

TV_DEFINE_CLASS(TextLayoutStyle, Object)

Ref<TextLayoutStyle> TextLayoutStyle::make()
{
    return Ref<TextLayoutStyle>::adopt(new TextLayoutStyle);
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

std::uint32_t TextLayoutStyle::fontIdentifierForFont(const Font& font)
{
    if (!FontManager::shared().fontWithName(font.fontName(), font.pointSize()))
        return 0;
    // Identifiers are handed out in the order names are first asked for; they mean nothing
    // outside the process.
    static std::mutex lock;
    static QHash<QString, std::uint32_t>* identifiers = new QHash<QString, std::uint32_t>;
    std::lock_guard<std::mutex> guard(lock);
    auto found = identifiers->constFind(font.fontName());
    if (found != identifiers->constEnd())
        return *found;
    const std::uint32_t identifier = std::uint32_t(identifiers->size()) + 1;
    identifiers->insert(font.fontName(), identifier);
    return identifier;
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
