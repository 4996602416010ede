#pragma once

// Measuring rich text and plain text in a font on the toolkit's text layout. Fonts that lack a
// character are stood in for by the toolkit's fallback fonts, as drawing does.

#include "Geometry.h"

#include <QString>

class AttributedString;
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
