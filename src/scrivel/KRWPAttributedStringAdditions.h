#pragma once

// The word-processing library's operations on the platform's attributed strings.

#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

class AttributedString;
class Color;
class MutableAttributedString;

/// The list marker of the paragraph at the index: the innermost list's marker for the
/// paragraph's item number, after the markers of the enclosing lists for as long as each inner
/// list asks for its enclosing marker. A null string without text lists.
QString labelMarkerStringAtIndex(const AttributedString& string, std::uint32_t index);
/// The rectangle of the string's lines laid out for the size, measured from the origin.
Rect boundingRectOfWPFrameWithSize(const AttributedString& string, Size size);
/// The string with every table made one U+001A.
Ref<AttributedString> stringWithPlaceholdersForTables(const AttributedString& string);
void addAttribute(MutableAttributedString& string, const QString& name, Ref<Object> value,
                  const std::vector<Range>& ranges);
/// Adds the colour under the name over the range in the form assistive clients read: its RGB
/// components (black when it has none) in the generic RGB space. Nothing without a colour.
void AXAttributeStringAddColor(MutableAttributedString& string, const QString& name, const Color* color, Range range);
