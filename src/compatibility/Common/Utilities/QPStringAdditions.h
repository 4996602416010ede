#pragma once

// Operations on strings for the export and page code: the bridge to libxml2's UTF-8 text, word
// excerpts with an ellipsis, splitting at white space, removal of characters that XML and pages
// may not carry, the Zapf Dingbats code table, and path, search and replacement helpers. All are
// pure functions of their arguments; the character sets they use are built once per process.

#include "CharacterSet.h"
#include "Range.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <libxml/tree.h>

class Font;

/// The receiver as zero-terminated UTF-8, unescaped (libxml2 escapes when it writes).
QByteArray xmlString(const QString& string);
QByteArray nulTerminatedUTF8(const QString& string);
/// A string from zero-terminated UTF-8; a null QString for no bytes.
QString stringWithXmlString(const xmlChar* bytes);
/// The attribute's value with entity references substituted; empty when it has none.
QString stringWithValueOfXmlAttribute(const xmlAttr* attribute);
/// The node's text content; empty when it has none.
QString stringWithContentOfXmlNode(const xmlNode* node);
/// The value of the namespaced attribute, or a null QString when the node lacks it.
QString stringFromXmlNode(const xmlNode* node, const xmlChar* namespaceURI, const xmlChar* attributeName);

/// From the first character that is neither a zero character nor in the set; zero characters
/// are always trimmed.
QString stringByTrimmingLeft(const QString& string, const CharacterSet& set);
/// Up to and including the last character that is neither a zero character nor in the set.
QString stringByTrimmingRight(const QString& string, const CharacterSet& set);

/// A relative path is taken from the process's current folder; the result is standardized.
QString stringAsAbsolutePath(const QString& path);
/// A new unique identifier as 32 upper-case hexadecimal digits, without hyphens.
QString stringWithUUID();
/// The path rebuilt from all its components but the last.
QString stringByRemovingLastPathComponent(const QString& path);
/// The receiver in ASCII, accents dropped and other characters lost as "?", zero-terminated.
QByteArray asciiString(const QString& string);

/// The Unicode character of a code of the Zapf Dingbats encoding; codes without one come back
/// unchanged.
char16_t mapZapfDingbatsCodePointToUnicode(char16_t code);

/// The text as it should read in the font: for a font of the symbol encoding, text that is not in
/// that encoding is read as symbol-encoded bytes (its Windows Latin 1 bytes, else the low byte of
/// each character); for Zapf Dingbats, codes become their Unicode characters; for another
/// symbolic font, bytes from 32 on move to U+F000 + byte; "MT Extra" takes U+F000–U+F0FF back to
/// bytes. Any other font, or a text that cannot be rebuilt, gives the text unchanged.
QString stringByFixingSymbolCharactersForFont(const QString& string, const Font& font);

/// The number of the text, read after turning the last decimal separator of the current locale
/// into "."; reading stops at the first character that cannot belong to the number.
double doubleValueUsingDefaults(const QString& string);

/// The text up to the end of the n-th word (the first for 0) followed by the ellipsis, or the
/// text unchanged when it has no more than that.
QString truncatedStringWithEllipsisAfterWordCount(const QString& string, unsigned wordCount);
/// The same of the text without its leading white space.
QString excerptStringWithWordCount(const QString& string, unsigned wordCount);

bool containsCharactersFromSet(const QString& string, const CharacterSet& set);
/// Whether the (non-empty) text occurs in the receiver.
bool containsString(const QString& string, const QString& other);
/// Whether the (non-empty) text first occurs at the start.
bool startsWithString(const QString& string, const QString& other);

/// The text without control characters, unassigned code points and U+FFFE/U+FFFF; line feed,
/// carriage return, tab, vertical tab and soft hyphen stay.
QString stringByRemovingIllegalAndControlCharacters(const QString& string);
/// The words between white space; leading white space gives a first empty string, trailing white
/// space (or an empty text) a last one.
QStringList componentsSeparatedByWhitespace(const QString& string);

/// Replaces (or, for an empty replacement, deletes) the first literal occurrence inside the
/// range; true when there was one.
bool replaceSubstr(QString& string, const QString& target, const QString& replacement, Range range);
bool replaceSubstr(QString& string, const QString& target, const QString& replacement);
/// Replaces every literal occurrence inside the range, searching on after each replacement so
/// that a replacement holding the target never loops. An occurrence right after the escape text
/// is left as it is.
void replaceAllSubstr(QString& string, const QString& target, const QString& replacement,
                      const QString& escape, Range range);
void replaceAllSubstr(QString& string, const QString& target, const QString& replacement);
void replaceAllSubstr(QString& string, const QString& target, const QString& replacement, Range range);
void replaceAllSubstr(QString& string, const QString& target, const QString& replacement, const QString& escape);

/// U+4E00 to U+9FFE and U+3040 to U+30FF, built once.
const CharacterSet& CJKCharacterSet();

/// Whether the C library's character classes put the character among the spaces.
bool QPIsWhitespaceCharacter(char16_t character);
