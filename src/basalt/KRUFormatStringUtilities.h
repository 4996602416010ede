#pragma once
// Reading number-format patterns: subpatterns separated by ";", literal text between single
// quotes, and the number symbols 0 to 9, "#" and "@". Every search skips quoted text.

#include "Range.h"

#include <QString>

#include <vector>

/// The number symbols "0123456789#@", as the characters of a string.
const QString& KRUNumberFormatNumberSymbols();

/// The quoted stretches of the pattern in order: each from a single quote to and including the
/// next one; an unmatched quote runs to the end. Two quotes in a row form a range of length 2.
/// Empty when the pattern has no quote.
std::vector<Range> KRUCreateRangesOfEscapedCharactersInNumberFormatPattern(const QString& pattern);
/// The pattern without its quoted stretches (quotes included).
QString KRUStringByRemovingEscapedCharactersFromNumberFormatPattern(const QString& pattern);
/// Whether the pattern holds a number symbol outside quoted text.
bool KRUIsNumberFormatPattern(const QString& pattern);

/// The index of the first ";" outside quoted text, or -1.
int KRUIndexOfNumberFormatSubpatternSeparator(const QString& pattern);
QString KRUPositiveSubpatternOfNumberFormatPattern(const QString& pattern);
/// The text after the separator; empty when there is none.
QString KRUNegativeSubpatternOfNumberFormatPattern(const QString& pattern);

/// The index of the first number symbol outside quoted text. A subpattern without one is reported
/// ("invalid number format subpattern") and answers -1.
int KRUIndexOfFirstNonPrefixCharacterInNumberFormatSubpattern(const QString& subpattern);
/// The index of the last number symbol outside quoted text, with the same report and -1.
int KRUIndexOfLastNonSuffixCharacterInNumberFormatSubpattern(const QString& subpattern);
/// The text before the first number symbol; the whole subpattern when there is none.
QString KRUPrefixOfNumberFormatSubpattern(const QString& subpattern);
/// The text after the last number symbol; the whole subpattern when there is none.
QString KRUSuffixOfNumberFormatSubpattern(const QString& subpattern);
/// From the first to the last number symbol, both included; empty when there is none.
QString KRUNumberPortionOfNumberFormatSubpattern(const QString& subpattern);

/// The text with U+2212, U+FE63 and U+FF0D made "-" and U+FE62 and U+FF0B made "+", which the
/// number parser reads only in their ASCII forms. Text without them comes back unchanged.
QString KRUCreateStringBySubstitutingCharactersCFNumberFormatterDoesntUnderstand(const QString& text);
