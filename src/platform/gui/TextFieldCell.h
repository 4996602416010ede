#pragma once

#include "Cell.h"

class Color;

/// The bezels of a text field; the numbers are the system's.
enum class TextFieldBezelStyle { Square = 0, Rounded = 1 };

/// The cell of a text field: its text (or, while empty, the placeholder in grey) in the text
/// colour over the background, inside the bezel. Editable, selectable and bezeled when made.
class TextFieldCell : public ActionCell {
    TV_OBJECT(TextFieldCell)
public:
    static Ref<TextFieldCell> create(const QString& text = QString());
    explicit TextFieldCell(const QString& text = QString());

    Ref<Object> copy() const override;

    bool drawsBackground() const noexcept { return m_drawsBackground; }
    void setDrawsBackground(bool draws) { m_drawsBackground = draws; }
    /// White unless set.
    Color* backgroundColor() const;
    void setBackgroundColor(Color* color);
    /// Black unless set.
    Color* textColor() const;
    void setTextColor(Color* color);
    QString placeholderString() const { return m_placeholder; }
    void setPlaceholderString(const QString& placeholder) { m_placeholder = placeholder; }
    TextFieldBezelStyle bezelStyle() const noexcept { return m_bezelStyle; }
    void setBezelStyle(TextFieldBezelStyle style) { m_bezelStyle = style; }

    void drawWithFrame(const Rect& cellFrame, View* controlView) override;
    void drawInteriorWithFrame(const Rect& cellFrame, View* controlView) override;
    /// A text field's state does not change with clicks.
    void setNextState() override {}

    /// Accessibility: a text field when editable, static text otherwise; the value is the text.
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    TextFieldCell(const TextFieldCell& other);
    ~TextFieldCell() override;

    /// Draws one line of plain text in the cell's font and colour, grey when it is the
    /// placeholder or the cell is disabled.
    void drawPlainString(const QString& shown, bool placeholder, const Rect& cellFrame);

private:
    bool m_drawsBackground = false;
    Ref<Color> m_backgroundColor;
    Ref<Color> m_textColor;
    QString m_placeholder;
    TextFieldBezelStyle m_bezelStyle = TextFieldBezelStyle::Square;
};
