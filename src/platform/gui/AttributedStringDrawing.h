#pragma once

// Measuring and drawing rich text and measuring plain text in a font on the toolkit's text
// layout. Fonts that lack a character are stood in for by the toolkit's fallback fonts, as
// drawing does. An attachment character (U+FFFC) whose attachment attribute is a TextAttachment
// takes the attachment's box in its line, standing on the baseline raised by the character's
// baseline-offset attribute (points, up), and the line grows to hold it.

#include "Geometry.h"

#include <QString>

class AttributedString;
class Color;
class Font;

/// The rectangle the attributed string's lines take when laid out in a box of the size, the line
/// fragments measured from the origin (so the rectangle starts at (0, 0)): the width of the widest
/// line and the height of all lines. A width or height of 0 or less does not bound the text.
/// Characters take the font of their font attribute, the system font of 12 units without one;
/// U+000A, U+000D, U+2028 and U+2029 break lines. The empty string gives an empty rectangle.
Rect boundingRectOfAttributedString(const AttributedString& string, Size size);

/// The size of the string drawn on one line in the font (the system font of 12 units for none):
/// the advance of its characters and the height of the line.
Size sizeOfStringInFont(const QString& string, const Font* font);

/// How `drawAttributedStringInRect` lays out its string.
struct AttributedStringDrawingOptions {
    /// The font of characters without a font attribute; the system font of `fallbackFontSize`
    /// units when null.
    const Font* font = nullptr;
    float fallbackFontSize = 12;
    /// The colour of characters without a colour attribute; black when null.
    const Color* color = nullptr;
    /// Qt's horizontal alignment flag (Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight).
    int horizontalAlignment = 0x0001;
    /// Break lines at words to fit the width; otherwise one line, line breaks shown as spaces.
    bool wraps = false;
    /// Centre the lines in the rectangle's height rather than start them at its top.
    bool centersVertically = false;
};

/// Draws the attributed string into the rectangle of the current graphics context, upright whether
/// the context is flipped or not, its attachments' images stretched into their boxes; text beyond
/// the rectangle is cut off. Nothing without a current context.
void drawAttributedStringInRect(const AttributedString& string, const Rect& rect,
                                const AttributedStringDrawingOptions& options = {});
