#include "TextLayer.h"

#include "GraphicsContext.h"
#include "StringDrawing.h"

#include "Color.h"
#include "Font.h"

#include <Qt>

TV_DEFINE_CLASS(TextLayer, Layer)

Ref<TextLayer> TextLayer::create()
{
    return makeRef<TextLayer>();
}

TextLayer::TextLayer() : m_foregroundColor(Color::white())
{
}

TextLayer::~TextLayer() = default;

void TextLayer::setString(const QString& string)
{
    m_string = string;
    changed();
}

void TextLayer::setFontName(const QString& name)
{
    m_fontName = name;
    changed();
}

void TextLayer::setFontSize(float size)
{
    m_fontSize = size;
    changed();
}

void TextLayer::setWrapped(bool wrapped)
{
    m_wrapped = wrapped;
    changed();
}

void TextLayer::setAlignmentMode(TextLayerAlignment alignment)
{
    m_alignment = alignment;
    changed();
}

void TextLayer::setForegroundColor(Color* color)
{
    m_foregroundColor = color ? Ref<Color>::retain(color) : Color::white();
    changed();
}

void TextLayer::drawInContext(GraphicsContext& context)
{
    if (m_string.isEmpty())
        return;
    Ref<Font> font = m_fontName.isEmpty() ? Font::systemFont(m_fontSize) : Font::make(m_fontName, m_fontSize);
    if (!font)
        font = Font::systemFont(m_fontSize);
    StringDrawingOptions options;
    options.wraps = m_wrapped;
    switch (m_alignment) {
    case TextLayerAlignment::Center:
        options.horizontalAlignment = Qt::AlignHCenter;
        break;
    case TextLayerAlignment::Right:
        options.horizontalAlignment = Qt::AlignRight;
        break;
    case TextLayerAlignment::Justified:
        options.horizontalAlignment = Qt::AlignJustify;
        break;
    default:
        options.horizontalAlignment = Qt::AlignLeft;
        break;
    }
    // String drawing reads lines from the top of a flipped space; the layer's space is y-up.
    const Rect b = bounds();
    context.translateCTM(0, b.maxY() + b.minY());
    context.scaleCTM(1, -1);
    GraphicsContext::pushCurrent(&context, true);
    drawStringInRect(m_string, b, *font, *m_foregroundColor, options);
    GraphicsContext::popCurrent();
}
