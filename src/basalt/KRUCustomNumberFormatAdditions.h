#pragma once
// Custom number-format tokens: strings made of the sentinel U+F8FF, a type letter and content.

#include <QChar>
#include <QString>

#include <cstdint>

enum KRUCustomNumberFormatTokenType : std::int32_t {
    KRUCustomNumberFormatTokenTypeScale = 0,
    KRUCustomNumberFormatTokenTypeInteger = 1,
    KRUCustomNumberFormatTokenTypeDecimal = 2,
    KRUCustomNumberFormatTokenTypeCurrency = 3,
    KRUCustomNumberFormatTokenTypeSpace = 4,
    KRUCustomNumberFormatTokenTypeText = 5,
    KRUCustomNumberFormatTokenTypeFraction = 6,
};

inline constexpr char16_t KRUCustomNumberFormatSentinelCharacter = 0xF8FF;
inline constexpr char16_t KRUCustomNumberFormatTokenScaleIdentifierCharacter = u'S';
inline constexpr char16_t KRUCustomNumberFormatTokenIntegerIdentifierCharacter = u'I';
inline constexpr char16_t KRUCustomNumberFormatTokenDecimalIdentifierCharacter = u'D';
inline constexpr char16_t KRUCustomNumberFormatTokenCurrencyIdentifierCharacter = u'C';
inline constexpr char16_t KRUCustomNumberFormatTokenSpaceIdentifierCharacter = u'P';
inline constexpr char16_t KRUCustomNumberFormatTokenTextIdentifierCharacter = u'T';
inline constexpr char16_t KRUCustomNumberFormatTokenFractionIdentifierCharacter = u'F';

inline constexpr char16_t KRUCustomNumberFormatSpaceFlexibleCharacter = 0x0009;
inline constexpr char16_t KRUCustomNumberFormatSpaceWideCharacter = 0x2003;
inline constexpr char16_t KRUCustomNumberFormatSpaceNormalCharacter = 0x0020;
inline constexpr char16_t KRUCustomNumberFormatSpaceNarrowCharacter = 0x2006;
inline constexpr char16_t KRUCustomNumberFormatFractionReplacementCharacter = 0xE420;
inline constexpr char16_t KRUCustomNumberFormatTextReplacementCharacter = 0xE421;

/// The type's letter; a type outside 0 to 6 is reported and answers the scale letter.
QChar KRUCustomNumberFormatTokenIdentifierCharacterForTokenType(std::int32_t type);

/// Sentinel, the type's letter, then the content when it is not null.
QString KRUCustomNumberFormatTokenStringOfType(std::int32_t type, const QString& content);
bool KRUIsSpecialCustomNumberFormatToken(const QString& token);
bool KRUIsSpecialCustomNumberFormatTokenOfType(const QString& token, std::int32_t type);
/// An integer token: the placeholder `count` times, then "," when digit groups are separated.
QString KRUCustomNumberFormatIntegerTokenRepresentedString(unsigned count, bool separator, const QString& digitString);
/// A decimal token: the placeholder `count` + 1 times.
QString KRUCustomNumberFormatDecimalTokenRepresentedString(unsigned count, const QString& digitString);
int KRUNumberOfDigitsInCustomNumberFormatIntegerToken(const QString& token);
int KRUNumberOfDigitsInCustomNumberFormatDecimalToken(const QString& token);
bool KRUCustomFormatIntegerTokenUsesSeparator(const QString& token);
/// "0" when the token holds a "0", else "#" when it holds a "#", else "?".
QString KRUDigitPlaceholderStringInDigitToken(const QString& token);
QString KRUCurrencyCodeFromCustomNumberFormatCurrencyToken(const QString& token);
std::int32_t KRUFractionAccuracyFromCustomNumberFormatFractionToken(const QString& token);
QChar KRUScaleCharacterInCustomNumberFormatScaleToken(const QString& token);
QString KRUFormatStringFromCustomNumberFormatScaleToken(const QString& token);
QChar KRUSpaceCharacterInCustomNumberFormatSpaceToken(const QString& token);

/// The text with "," put between digit groups counted from the right, the group size being the
/// current locale's (no separators when it has no grouping): "1234567" gives "1,234,567".
QString KRUStringByInsertingFormatGroupingSeparators(const QString& text);
/// The digit string `count` times, with the current locale's grouping separator between groups
/// (counted from the right) when `separator` is set: what the custom-format sheet shows.
QString KRUCustomNumberFormatIntegerTokenDisplayString(std::int32_t count, bool separator, const QString& digitString);
/// The digit string `count` times.
QString KRUCustomNumberFormatIntegerFormatString(std::int32_t count, const QString& digitString);
/// The current locale's decimal separator, then the digit string `count` times.
QString KRUCustomNumberFormatDecimalTokenDisplayString(std::int32_t count, const QString& digitString);
/// "." when asked, then the digit string `count` times.
QString KRUCustomNumberFormatDecimalFormatString(std::int32_t count, const QString& digitString,
                                                 bool includeDecimalSeparator);
