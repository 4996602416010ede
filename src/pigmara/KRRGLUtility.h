#pragma once

// Small GL drawing helpers for renderables that draw straight into the canvas's GL surface. They
// run only while a GL context is current and do nothing otherwise.

#include "Geometry.h"

class Color;

/// Sets the current GL colour to the colour in device RGB; a colour that cannot be converted is
/// logged and leaves the GL colour as it was.
void KRRGLSetColor(const Color& color);
/// Fills a frame `width` wide inside the rectangle with the current GL colour: four
/// quadrilaterals between the edges of the rectangle and of the rectangle inset by `width`.
void KRRGLFrameRect(const Rect& rect, float width);
/// One untextured quadrilateral over the rectangle with the current GL colour, blended with the
/// source alpha.
void KRRGLFillRect(const Rect& rect);
