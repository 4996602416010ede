#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>
#include <vector>

/// A font as text attributes carry it: the font's PostScript name, its size in points and the
/// typographic feature settings it draws with (pairs of a feature type and a selector, in the
/// toolkit's numbering: type 1 is ligatures, even selectors turn a feature on, odd ones off). It
/// is a value: fonts with the same name, size and settings are equal. Turning it into a font that draws belongs
/// to the drawing layer. Immutable.
class Font : public Object {
    TV_OBJECT(Font)
public:
    struct FeatureSetting {
        std::uint16_t type = 0;
        std::uint16_t selector = 0;
        friend bool operator==(const FeatureSetting&, const FeatureSetting&) = default;
    };

    static Ref<Font> make(const QString& fontName, float pointSize);
    static Ref<Font> make(const QString& fontName, float pointSize, std::vector<FeatureSetting> featureSettings);
    /// The size of the system font in controls and tool tips: 13 points.
    static float systemFontSize() noexcept { return 13.0f; }
    /// The interface font ("LucidaGrande") and its bold face ("LucidaGrande-Bold") at the size.
    static Ref<Font> systemFont(float pointSize);
    static Ref<Font> boldSystemFont(float pointSize);

    const QString& fontName() const noexcept { return m_fontName; }
    float pointSize() const noexcept { return m_pointSize; }
    /// Empty for a font that draws with the face's own defaults.
    const std::vector<FeatureSetting>& featureSettings() const noexcept { return m_featureSettings; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "<name> <size>pt."
    QString description() const override;
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<Font*>(this)); }

protected:
    Font(const QString& fontName, float pointSize, std::vector<FeatureSetting> featureSettings = {})
        : m_fontName(fontName), m_pointSize(pointSize), m_featureSettings(std::move(featureSettings))
    {
    }
    ~Font() override = default;

private:
    QString m_fontName;
    float m_pointSize;
    std::vector<FeatureSetting> m_featureSettings;
};
