#pragma once

// The toolkit's drawing of a plain string with the default text attributes: the default font at
// 12 units, black. Richer text goes through the text-layout service.

#include "Geometry.h"

#include <QString>

class Color;
class Font;

/// The width of the string's advance and the height of one line of the default font; an empty
/// string still has the line's height.
Size sizeOfStringWithDefaultAttributes(const QString& string);
/// Draws the string into the current graphics context with its line box's origin at the point:
/// the top-left corner in a flipped context, the bottom-left corner otherwise. Nothing without a
/// current context.
void drawStringAtPointWithDefaultAttributes(const QString& string, Point point);

/// How `drawStringInRect` lays out its string.
struct StringDrawingOptions {
    /// Qt's horizontal alignment flag (Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight).
    int horizontalAlignment = 0x0001;
    /// Break lines at words to fit the width; otherwise one line, its tail cut with an ellipsis
    /// when it is too wide.
    bool wraps = false;
};

/// The size of the string in the font (sizes in units, as all toolkit text): one line's advance
/// and height, or with a positive `wrapWidth` the lines broken at words to that width, as wide as
/// the widest.
Size sizeOfStringInFont(const QString& string, const Font& font, float wrapWidth = 0);
/// Draws the string in the font and colour into the rectangle of the current graphics context,
/// from the rectangle's top, upright whether the context is flipped or not; the context's shadow
/// and alpha apply. Nothing without a current context.
void drawStringInRect(const QString& string, const Rect& rect, const Font& font, const Color& color,
                      const StringDrawingOptions& options = {});
