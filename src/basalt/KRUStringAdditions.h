#pragma once

// Additions to strings used across the system: removing characters, XML escaping, quoting, UUID
// text, encoding guesses, splitting, mail addresses as users type them, percent escapes, runs of
// characters from a set, inserting one character.

#include "CharacterSet.h"
#include "Range.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <cstdint>

/// One shared string holding a carriage return (U+000D).
const QString& carriageReturnString();
/// The text of a new UUID: 36 characters, upper-case hexadecimal in groups of 8-4-4-4-12.
QString stringFromCFUUID();
/// The bytes decoded as UTF-8, else in the system's default encoding, else in `fallback`; a null
/// string when none of them decodes the bytes without error.
QString stringWithDataBestGuessAtEncoding(const QByteArray& data, QStringConverter::Encoding fallback);

/// The text without any character of the set. Backwards search is ignored; the other options
/// are the platform's search options.
QString stringByRemovingCharactersInSet(const QString& text, const CharacterSet& set, std::uint32_t options = 0);
QString stringByRemovingCharacter(const QString& text, char16_t character);
/// The text itself when it holds no character of the set; otherwise every double quote doubled
/// and the whole wrapped in double quotes.
QString stringQuotedIfContainsCharacterSet(const QString& text, const CharacterSet& set);
/// "&" → "&amp;", then "<" → "&lt;", then ">" → "&gt;". Quotes stay as they are.
QString escapeXML(const QString& text);
/// "&amp;" → "&", then "&lt;" → "<", then "&gt;" → ">", each over the whole text in turn.
QString unescapeXML(const QString& text);
/// The pieces between separator characters, empty pieces included.
QStringList portableComponentsSeparatedByCharactersInSet(const QString& text, const CharacterSet& separators);

/// The address part of a mail address as users write it: comments dropped, the text between
/// angle brackets when there are any, white space folded to single spaces and trimmed.
QString uncommentedAddress(const QString& text);
/// `uncommentedAddress` when the text contains "@" or "<"; otherwise the text (a group name).
QString uncommentedAddressRespectingGroups(const QString& text);
/// Whether the text is an acceptable mail address.
bool kruIsLegalEmailAddress(const QString& text);

/// Whether the text holds a "%" followed by two hexadecimal digits.
bool containsPercentEscapes(const QString& text);
/// The text with the characters that may not stand in a URL percent-escaped from their UTF-8 bytes.
QString stringByPercentEscaping(const QString& text);

/// The first run of characters of the set at or after `index`; {NotFound, 0} when there is none.
Range rangeOfCharactersFromSet(const QString& text, const CharacterSet& set, std::uint32_t index);

/// Inserts one UTF-16 unit at the index.
void insertCharacter(QString& text, char16_t character, qsizetype index);
