#pragma once

// Reading number-format patterns in the platform formatter's syntax: subpatterns separated by
// ";", literal text between single quotes, the number symbols 0 to 9, "#" and "@".

#include "CharacterSet.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

/// The literal stretches of the pattern, quotes included, in order; empty when there is no quote.
/// An unmatched quote runs to the end; "''" is a stretch of two.
std::vector<Range> createRangesOfEscapedCharactersInNumberFormatPattern(const QString& pattern);
QString stringByRemovingEscapedCharactersFromNumberFormatPattern(const QString& pattern);
/// Whether the pattern, outside literal text, holds a number symbol.
bool isNumberFormatPattern(const QString& pattern);
/// The first ";" outside literal text, or -1.
std::int32_t indexOfNumberFormatSubpatternSeparator(const QString& pattern);
QString positiveSubpatternOfNumberFormatPattern(const QString& pattern);
/// The text after the separator, or "" when there is none.
QString negativeSubpatternOfNumberFormatPattern(const QString& pattern);
/// "0123456789#@".
const CharacterSet& numberSymbols();
/// The first (last) number symbol outside literal text; -1, reported, when there is none.
std::int32_t indexOfFirstNonPrefixCharacterInNumberFormatSubpattern(const QString& subpattern);
std::int32_t indexOfLastNonSuffixCharacterInNumberFormatSubpattern(const QString& subpattern);
/// The text before the first number symbol ("" when there is none).
QString prefixOfNumberFormatSubpattern(const QString& subpattern);
/// The text after the last number symbol (all of it when there is none).
QString suffixOfNumberFormatSubpattern(const QString& subpattern);
/// From the first to the last number symbol ("" when there is none).
QString numberPortionOfNumberFormatSubpattern(const QString& subpattern);
/// The text with the minus and plus look-alikes the number parser does not take (U+2212,
/// U+FE63, U+FF0D; U+FE62, U+FF0B) made "-" and "+".
QString createStringBySubstitutingCharactersCFNumberFormatterDoesntUnderstand(const QString& text);

/// Every "yyyy" made "yy".
QString stringByReplacing4DigitYearStringWith2DigitYearString(const QString& format);
/// Every "yy" made "yyyy".
QString stringByReplacing2DigitYearStringWith4DigitYearString(const QString& format);
/// The name when it is at most 55 units long; otherwise its first 27, "…" and its last 27.
QString formatMenuItemTitleFromFormatName(const QString& name);
