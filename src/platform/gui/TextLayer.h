#pragma once

#include "Layer.h"

#include <QString>

/// How a text layer places its lines across its bounds.
enum class TextLayerAlignment { Natural, Left, Right, Center, Justified };

/// A layer that draws a plain string in one font and colour from the top of its bounds, upright,
/// wrapped at words to the bounds' width when `isWrapped`, otherwise on one line cut with an
/// ellipsis.
class TextLayer : public Layer {
    TV_OBJECT(TextLayer)
public:
    static Ref<TextLayer> create();
    TextLayer();

    QString string() const { return m_string; }
    void setString(const QString& string);
    QString fontName() const { return m_fontName; }
    /// A font the system lacks draws in the system font of the size.
    void setFontName(const QString& name);
    float fontSize() const noexcept { return m_fontSize; }
    void setFontSize(float size);
    bool isWrapped() const noexcept { return m_wrapped; }
    void setWrapped(bool wrapped);
    TextLayerAlignment alignmentMode() const noexcept { return m_alignment; }
    void setAlignmentMode(TextLayerAlignment alignment);
    /// White until set.
    Color* foregroundColor() const { return m_foregroundColor.get(); }
    void setForegroundColor(Color* color);

protected:
    ~TextLayer() override;
    void drawInContext(GraphicsContext& context) override;

private:
    QString m_string;
    QString m_fontName;
    float m_fontSize = 36;
    bool m_wrapped = false;
    TextLayerAlignment m_alignment = TextLayerAlignment::Natural;
    Ref<Color> m_foregroundColor;
};
