#pragma once

// Fonts as text exchanged with older documents sees them: symbol fonts and substitutes for
// characters a font lacks.

#include "Object.h"

#include <QString>

class Font;

/// Whether the font's character map has a Windows symbol subtable (platform 3, encoding 0).
/// False when the face or its "cmap" table cannot be read.
bool isSymbolicFont(const Font& font);
/// The first font like this one that covers a character of the string the font lacks
/// (characters up to U+001F are passed over); neither the font itself nor "LastResort" counts.
/// Null when every character is covered or nothing covers one.
Ref<Font> findSubstituteFontForString(const Font& font, const QString& string);
