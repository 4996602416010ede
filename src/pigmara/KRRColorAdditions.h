#pragma once

// The rendering library's additions to the platform colour: a colour is the plain kind of fill,
// and shadows, inspectors and the drawable model compare, grey, invert and weigh colours.

#include "Geometry.h"
#include "Object.h"

class Color;
class GraphicsColorSpace;
class KRRShape;

/// Whether two colours look the same at 8 bits a channel: colours of the component spaces
/// (calibrated and device RGB, white, black, device CMYK) compare their calibrated RGB components
/// rounded to whole 255ths (halves away from zero); others fall back to equality. Nothing that is
/// not a colour is equivalent.
bool isEquivalent(const Color& self, const Object* other);
/// Fills the rectangle in the current context with the colour, replacing what lies there, unless
/// the colour's alpha is exactly 0.
void paintRect(const Color& self, const Rect& rect);
/// Fills the shape's transformed path with the colour in the current context: white on a
/// black-and-white canvas whatever the colour; nothing for a fully transparent colour when
/// printing.
void paintShape(const Color& self, KRRShape& shape);
/// An opaque calibrated RGB colour; each channel one of 0, 0.001, …, 0.999.
Ref<Color> randomColor();
/// The calibrated white of 0.3 red + 0.59 green + 0.11 blue, with the colour's alpha; null for a
/// colour without an RGB form.
Ref<Color> grayscaleColor(const Color& self);
/// Red, green and blue inverted, in the colour's own space (null where it cannot be expressed).
Ref<Color> invertedColor(const Color& self);
/// The relative luminance of ITU-R BT.709, 0 to 1; 0 for a colour without an RGB form.
float luminance(const Color& self);
/// Whether the colour's alpha is 1.
bool isOpaque(const Color& self);

/// The process's generic CMYK (grey) space, or a new device space while device spaces stand in.
Ref<GraphicsColorSpace> KRRGenericCMYKColorSpace();
Ref<GraphicsColorSpace> KRRGenericGrayColorSpace();
