#pragma once

// The main program's string formatting over a prepared list of arguments, for helpers that take
// a format and its arguments and pass them on.

#include "Format.h"

#include <QString>

#include <initializer_list>

/// The format (the platform formatter's directives, %@ included) with the arguments.
QString stringWithFormat(const QString& format, std::initializer_list<FormatArgument> arguments);

class CharacterSet;

/// The text without a trailing space and digits, when at least one character precedes the space:
/// "Blog 2" → "Blog", while "Blog2", "2" and " 2" stay as they are.
QString stringByDeletingTrailingInteger(const QString& text);
/// The path standardized: empty and "." components and a trailing "/" go, ".." takes back the
/// component before it, a leading "~" is the home folder.
QString stringByStandardizingPathString(const QString& path);
/// The text percent-escaped as UTF-8, with "!&'():;=?@~" escaped too, keeping "://" as it is.
QString cssPercentEscapedURLString(const QString& text);
/// Every character of the set replaced by the replacement (null: removed). A character beyond the
/// basic plane is one code point and gets one replacement, unlike the text kit's
/// `replaceOccurrencesOfCharactersInSet`, which works on UTF-16 units and counts what it replaced;
/// the two keep distinct names so that neither definition stands in for the other at link time.
void replaceCodePointsInSet(QString& text, const CharacterSet& set, const QString& replacement);
/// Every character of `characters` replaced by the replacement (null: removed).
void replaceOccurrencesOfCharactersInString(QString& text, const QString& characters, const QString& replacement);
/// U+0000 to U+001E, '"', '#', '/', '?', backslash, '|' and every character from U+007F up: the
/// characters that make a name unsafe as a file or folder name on every publish target.
const CharacterSet& troublesomeCharacters();
/// The program's own text for the key (its English text), from the program bundle's string
/// tables; the key itself when no table holds it.
QString programLocalizedString(const QString& key);
/// The same for a key that holds typographic characters as "\\U201C"-style escapes: without a
/// translation, the key with the escapes turned into their characters.
QString programLocalizedStringWithEscapes(const QString& key);
