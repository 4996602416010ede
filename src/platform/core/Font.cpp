#include "Font.h"

#include "Format.h"

#include <QHashFunctions>

TV_DEFINE_CLASS(Font, Object)

Ref<Font> Font::make(const QString& fontName, float pointSize)
{
    return Ref<Font>::adopt(new Font(fontName, pointSize));
}

Ref<Font> Font::make(const QString& fontName, float pointSize, std::vector<FeatureSetting> featureSettings)
{
    return Ref<Font>::adopt(new Font(fontName, pointSize, std::move(featureSettings)));
}

Ref<Font> Font::systemFont(float pointSize)
{
    return make(QStringLiteral("LucidaGrande"), pointSize);
}

Ref<Font> Font::boldSystemFont(float pointSize)
{
    return make(QStringLiteral("LucidaGrande-Bold"), pointSize);
}

bool Font::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* font = dynamic_cast<const Font*>(other);
    return font && font->m_fontName == m_fontName && font->m_pointSize == m_pointSize
        && font->m_featureSettings == m_featureSettings;
}

std::size_t Font::hash() const
{
    // -0 and 0 are the same size and must hash alike.
    const float size = m_pointSize == 0 ? 0.0f : m_pointSize;
    std::size_t seed = qHashMulti(0, m_fontName, size);
    for (const FeatureSetting& setting : m_featureSettings)
        seed = qHashMulti(seed, setting.type, setting.selector);
    return seed;
}

QString Font::description() const
{
    return formatted("%@ %.1fpt.", m_fontName, double(m_pointSize));
}
