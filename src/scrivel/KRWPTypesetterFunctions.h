#pragma once

// The font functions beside the typesetter, used by it, the line fragments and the layout
// manager: a font's height record and default line height, underline and strikethrough metrics,
// glyph lookup, the last-resort font, the characters that never end a word, one-attribute and
// one-line-control setters for the text-layout service, service font identifiers back to fonts,
// and the size swap of vertical text.

#include "KRWPHeightInfo.h"

#include "Geometry.h"
#include "Object.h"
#include "TextLayout.h"
#include "TextLayoutStyle.h"

#include <cstddef>
#include <cstdint>

class CharacterSet;
class Font;

/// Underline and strikethrough measures of a font, in points.
struct KRWPAdornmentMetrics {
    float mUnderlinePosition = 0;
    float mUnderlineWidth = 0;
    float mStrikeThruWidth = 0;
};

/// The font's heights: ascender, descender, the face's leading below, and above the leading that
/// makes the four add up to the default line height. A null font logs and answers the zero record.
KRWPHeightInfo KRWPFontHeightInfoForFont(const Font* font);
/// The text system's default line height for the font (`FontMetrics::defaultLineHeight`); 0 for
/// none.
float KRWPDefaultLineHeightForFont(const Font* font);
/// For this program's kind ("QVRN") 2, 0.5 and 0.5 whatever the font; otherwise measures derived
/// from the font's descent (see the definition). The zero record for a null font of another kind.
KRWPAdornmentMetrics KRWPAdornmentMetricsForFont(const Font* font, std::uint32_t applicationKind);
/// The glyphs of the font's face for each UTF-16 unit (0 where the face has none; a surrogate
/// pair gives its glyph at the high unit and 0 at the low one).
void KRWPFontGetGlyphsForUnichars(const Font* font, const char16_t* characters, std::uint16_t* glyphs,
                                  std::size_t count);
/// The service identifier of the last-resort font: the user font of size 12, taken once.
std::uint32_t GetLastResortFont();
/// Punctuation plus U+00A0, U+FFFC and 0x0E: characters that never end a word. Built once.
const CharacterSet& KRWPTypesetterNonBreakingCharacterSet();
/// Sets one attribute of a service style; the service's answer.
int TweaveSetAttribute(TextLayoutStyle* style, TextLayoutStyle::Attribute tag, std::size_t size, const void* value);
/// Sets one line control of a layout at a line start; a failure goes to the assertion handler
/// ("Error returned from TweaveSetLineControls") and is answered.
int SetLineControls(TextLayout* layout, std::uint32_t lineStart, TextLayout::LineControl tag, std::size_t size,
                    const void* value);
/// A toolkit font for a service font identifier, in the style and size of the reference font;
/// null when there is none (or no reference font).
Ref<Font> ZenoFontForTweaveFont(std::uint32_t fontIdentifier, const Font* referenceFont);
/// The same origin and width and height exchanged.
Rect KRWPRotateRectForVerticalText(const Rect& rect);
