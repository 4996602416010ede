#pragma once

// Counters written in the styles of list labels, footnote marks and page numbers, and the parsers
// that read a label back into its number.

#include <QString>

#include <cstdint>

/// The text of the value in a number format: 1 decimal, 2 and 3 upper and lower roman, 4 and 5
/// upper and lower letters, 6 decimal with an English ordinal suffix, 7 and 8 English cardinal
/// and ordinal words (capitalized), 9 at least two digits, 10 Japanese numerals, 11 and 12
/// hiragana and katakana in the gojūon order, 13 and 14 in the iroha order, 15 footnote symbols.
/// Any other format is logged and gives the empty string. Runs of repeated letters, kana,
/// symbols or "M"s stop at 100, so that any 32-bit value gives a label of bounded length.
QString stringForValue(std::uint32_t value, int format);

/// The English words for the value; with `ordinal`, the ordinal form of the last word.
QString p_englishStringForValue(std::uint32_t value, bool ordinal);
/// 〇 for 0; otherwise the value with the powers 億 and 万 over small-value forms.
QString japaneseNumberStringForValue(std::uint32_t value);
/// 0 to 9999 with the powers 千, 百 and 十, a digit 1 before a power left out; larger values are
/// reported. 0 gives the empty string.
QString japaneseNumberStringForSmallValue(std::uint32_t value);
void appendJapaneseDigit(QString& string, std::uint32_t digit);
void appendJapaneseDigitIfNotOne(QString& string, std::uint32_t digit);
void appendMultipleJapaneseDigits(QString& string, std::uint32_t value);
/// Appends the multiple of the power row's value (through the appender) and the power's
/// character when the value holds it; answers the rest of the value.
std::uint32_t convertJapanesePowerOfTen(QString& string, std::uint32_t value, int powerRow,
                                        void (*appendDigits)(QString&, std::uint32_t));
/// The kana of the table for the value, repeated once per turn through the table (at most 100
/// times); katakana is the hiragana plus 0x60. 0 gives the empty string.
QString kanaStringForValue(std::uint32_t value, const char16_t* table, std::uint32_t tableLength, bool katakana);
/// The hiragana table in syllabary order (46) and in iroha order (47).
const char16_t* hiraganaGojuonTable(std::uint32_t* length);
const char16_t* hiraganaIrohaTable(std::uint32_t* length);

/// −1 when the string is not of the form.
long long p_NumberForArabicString(const QString& string);
long long p_NumberForAlphabeticString(const QString& string);
long long p_NumberForRomanString(const QString& string);

/// Reads a label of the list type (1 decimal, 2 and 3 roman, 4 and 5 letters, others decimal;
/// 0 and types above 9 fail).
bool convertToNumberForFormat(const QString& string, long long* value, int format);
/// Reads a label of any of the decimal, roman and letter types, telling the list type.
bool convertToNumberAndFormat(const QString& string, long long* value, int* format);
