#pragma once

// The toolkit's drawing of a plain string with the default text attributes: the default font at
// 12 units, black. Richer text goes through the text-layout service.

#include "Geometry.h"

#include <QString>

/// The width of the string's advance and the height of one line of the default font; an empty
/// string still has the line's height.
Size sizeOfStringWithDefaultAttributes(const QString& string);
/// Draws the string into the current graphics context with its line box's origin at the point:
/// the top-left corner in a flipped context, the bottom-left corner otherwise. Nothing without a
/// current context.
void drawStringAtPointWithDefaultAttributes(const QString& string, Point point);
