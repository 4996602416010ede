#pragma once

#include "Object.h"

#include <QString>

/// A font as text attributes carry it: the font's PostScript name and its size in points. It is a
/// value: fonts with the same name and size are equal. Turning it into a font that draws belongs
/// to the drawing layer. Immutable.
class Font : public Object {
    TV_OBJECT(Font)
public:
    static Ref<Font> make(const QString& fontName, float pointSize);
    /// The size of the system font in controls and tool tips: 13 points.
    static float systemFontSize() noexcept { return 13.0f; }
    /// The interface font ("LucidaGrande") and its bold face ("LucidaGrande-Bold") at the size.
    static Ref<Font> systemFont(float pointSize);
    static Ref<Font> boldSystemFont(float pointSize);

    const QString& fontName() const noexcept { return m_fontName; }
    float pointSize() const noexcept { return m_pointSize; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "<name> <size>pt."
    QString description() const override;
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<Font*>(this)); }

protected:
    Font(const QString& fontName, float pointSize) : m_fontName(fontName), m_pointSize(pointSize) {}
    ~Font() override = default;

private:
    QString m_fontName;
    float m_pointSize;
};
