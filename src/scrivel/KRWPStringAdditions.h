#pragma once

// The word-processing library's operations on plain strings: tests and searches, the plain-text
// form of break markers, measuring, and the edits of mutable strings.

#include "Comparison.h"
#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class CharacterSet;
class Font;
class KRWPBaseSelection;

/// The platform's predefined character sets by their published numbers: 1 control, 2 white
/// space, 3 white space and newlines, 4 decimal digits, 5 letters, 6 lower case, 7 upper case,
/// 10 alphanumerics, 11 punctuation, 12 illegal, 15 newlines; an empty set for other numbers.
const CharacterSet& predefinedCharacterSet(int number);

/// A character of predefined set 2, a paragraph-breaking character or U+2028.
bool IsWhitespaceCharacter(char16_t c);

bool containsCharacter(const QString& string, char16_t c);
/// Every character is white space in the sense of `IsWhitespaceCharacter`; YES when empty.
bool allWhitespace(const QString& string);
/// Every character is in the predefined set (with set 3 the section, layout and page breaks count
/// as members); YES when empty.
bool isHomogenousForCharacterSet(const QString& string, int predefinedSet);
std::uint32_t countOfCharactersInSet(const QString& string, const CharacterSet& set);
std::uint32_t countOfNormalQuotes(const QString& string);
std::uint32_t countOfSmartQuotes(const QString& string);
/// The index of the first occurrence at or after the start; the length when there is none.
std::uint32_t findIndexOfCharacter(const QString& string, char16_t c, std::uint32_t start);
inline Range range(const QString& string) { return {0, std::uint32_t(string.size())}; }
/// CR LF pairs made one line feed; the string itself when it holds none.
QString stringByConvertingCRLFLineEndings(const QString& string);
QString stringByRemovingCharactersInSet(const QString& string, const CharacterSet& set);
/// Every occurrence of the other string within the range, as a selection; none when there is none.
Ref<KRWPBaseSelection> selectionFromRangesOfString(const QString& string, const QString& other, Range range);
bool allNumbersInRange(const QString& string, Range range);
bool allLowercaseCharactersInRange(const QString& string, Range range);
bool allUppercaseCharactersInRange(const QString& string, Range range);
bool hasUppercaseCharactersInRange(const QString& string, Range range);
/// The first character of the range upper case and no other; a range past the end is reported.
bool wordCapitalizedInRange(const QString& string, Range range);
/// Whether the letter at the index starts a sentence.
bool startsSentenceAtIndex(const QString& string, std::uint32_t index);
/// The range of the suffix after the leading number when it is the one the number takes (entry n
/// of the suffixes holds the suffixes for n, separated by ","); (not-found, 0) otherwise.
Range isNumberWithSuffix(const QString& string, const QStringList& suffixes);

void appendUTF16Char(QString& string, char16_t c);
/// Appends a UTF-8 C string; none or an empty one appends nothing.
void appendUTF8String(QString& string, const char* utf8);
/// U+000A, U+000B, U+2029 and U+000F become U+000D, page breaks U+0005 become U+000C.
void replaceBreaksWithPlainTextVersions(QString& string);
/// Every character of the set becomes the replacement (nothing for a null one); answers how many.
std::uint32_t replaceOccurrencesOfCharactersInSet(QString& string, const CharacterSet& set, const QString& replacement);

/// The size of the string drawn in the font, fonts standing in for missing characters.
Size KRWPStringSizeWithFontSubstitution(const QString& string, const Font* font);
inline Size sizeWithFont(const QString& string, const Font* font) { return KRWPStringSizeWithFontSubstitution(string, font); }
/// The order of display names of mail-merge records.
ComparisonResult caseInsensitiveCompare(const QString& a, const QString& b);
