#pragma once

#include "Object.h"

class Font;
class KRSStyle;

/// The font of text that carries the character style over the paragraph style, at a text scale
/// (100 is unscaled): the resolved font name (a PostScript name; "Helvetica" when none) at the
/// resolved size (12 when none) times the scale, two thirds of that for superscript and
/// subscript, with the bold and italic traits the styles ask for or without them. A name the
/// font manager does not know gives the system font at that size. Either style may be none.
Ref<Font> KRWPFastFindFontForStyle(const KRSStyle* characterStyle, const KRSStyle* paragraphStyle, int scalePercent);
