#pragma once

#include "Ref.h"

class Color;
class Pasteboard;

// A colour on a pasteboard under `PasteboardType::Color`: a property-list array of the colour
// space's name and the components, alpha last. Only RGB, white and CMYK colours travel; others
// go as their RGB equivalent. Reading never decodes archived objects, so a drag from anywhere
// can give a colour and nothing else.

/// Declares the colour type on the pasteboard and writes the colour; false when the colour has
/// no component form.
bool writeColorToPasteboard(const Color& color, Pasteboard& pasteboard);
/// The colour on the pasteboard, or null when there is none or its data is not a colour.
Ref<Color> colorFromPasteboard(Pasteboard& pasteboard);
