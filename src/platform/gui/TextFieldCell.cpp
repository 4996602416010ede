#include "TextFieldCell.h"

#include "AttributedStringDrawing.h"
#include "GraphicsContext.h"
#include "StandardLook.h"
#include "View.h"

#include "AttributedString.h"
#include "Color.h"
#include "DrawingQt.h"
#include "String.h"

#include <QPainter>
#include <QStyle>

TV_DEFINE_CLASS(TextFieldCell, ActionCell)

Ref<TextFieldCell> TextFieldCell::create(const QString& text)
{
    return makeRef<TextFieldCell>(text);
}

TextFieldCell::TextFieldCell(const QString& text) : ActionCell(text.isNull() ? QString(QLatin1String("")) : text)
{
    setEditable(true);
    setSelectable(true);
    setBezeled(true);
    setWraps(false);
    setAlignment(TextAlignment::Natural);
}

TextFieldCell::TextFieldCell(const TextFieldCell& other)
    : ActionCell(other),
      m_drawsBackground(other.m_drawsBackground),
      m_backgroundColor(other.m_backgroundColor),
      m_textColor(other.m_textColor),
      m_placeholder(other.m_placeholder),
      m_bezelStyle(other.m_bezelStyle)
{
}

TextFieldCell::~TextFieldCell() = default;

Ref<Object> TextFieldCell::copy() const
{
    return Ref<Object>::adopt(new TextFieldCell(*this));
}

Color* TextFieldCell::backgroundColor() const
{
    return m_backgroundColor.get();
}

void TextFieldCell::setBackgroundColor(Color* color)
{
    m_backgroundColor = Ref<Color>::retain(color);
}

Color* TextFieldCell::textColor() const
{
    return m_textColor.get();
}

void TextFieldCell::setTextColor(Color* color)
{
    m_textColor = Ref<Color>::retain(color);
}

void TextFieldCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    // A bezeled field always has its white ground, as the standard look does.
    if (m_drawsBackground || isBezeled()) {
        if (GraphicsContext* context = GraphicsContext::current()) {
            context->saveGState();
            context->setFillColor(m_backgroundColor ? *m_backgroundColor : *Color::white());
            context->fillRect(isBezeled() ? insetRect(cellFrame, 1, 1) : cellFrame);
            context->restoreGState();
        }
    }
    Cell::drawWithFrame(cellFrame, controlView);
}

void TextFieldCell::drawInteriorWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    const QString text = stringValue();
    const bool placeholder = text.isEmpty();
    const QString shown = placeholder ? m_placeholder : text;
    if (shown.isEmpty())
        return;
    if (const auto* attributed = objectCast<AttributedString>(objectValue()); attributed && !placeholder) {
        // Rich text keeps its runs' fonts, colours and attachments; the cell's font and colour
        // stand for what a run does not say.
        AttributedStringDrawingOptions options;
        options.font = this->font();
        options.fallbackFontSize = standardFontSize();
        Ref<Color> grey = Color::calibratedWhite(128.0f / 255.0f);
        options.color = isEnabled() ? m_textColor.get() : grey.get();
        options.horizontalAlignment = qtAlignmentFlags();
        options.centersVertically = true;
        drawAttributedStringInRect(*attributed, titleRectForBounds(cellFrame), options);
        return;
    }
    drawPlainString(shown, placeholder, cellFrame);
}

void TextFieldCell::drawPlainString(const QString& shown, bool placeholder, const Rect& cellFrame)
{
    const QFont font = standardLookFont(this->font(), standardFontSize());
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | qtAlignmentFlags();
    QColor ink = m_textColor ? toQColor(*m_textColor) : QColor(Qt::black);
    if (placeholder || !isEnabled())
        ink = QColor(128, 128, 128);
    drawStandardLook(titleRectForBounds(cellFrame), [&](QPainter& painter, const QRect& box) {
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(box, flags, shown);
    });
}

Ref<Object> TextFieldCell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(isEditable() ? AccessibilityRole::TextField : AccessibilityRole::StaticText);
    if (attribute == AccessibilityAttribute::Value)
        return String::make(stringValue());
    return ActionCell::accessibilityAttributeValue(attribute);
}
