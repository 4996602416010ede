#include "KRUCustomNumberFormatAdditions.h"

#include "KRUAssert.h"
#include "KRULocaleServices.h"
#include "KRUNumberFormatter.h"
#include "PlatformNumberFormatter.h"

#include "Locale.h"

#include "StringNumbers.h"

QChar KRUCustomNumberFormatTokenIdentifierCharacterForTokenType(std::int32_t type)
{
    switch (type) {
    case KRUCustomNumberFormatTokenTypeScale:
        return QChar(KRUCustomNumberFormatTokenScaleIdentifierCharacter);
    case KRUCustomNumberFormatTokenTypeInteger:
        return QChar(KRUCustomNumberFormatTokenIntegerIdentifierCharacter);
    case KRUCustomNumberFormatTokenTypeDecimal:
        return QChar(KRUCustomNumberFormatTokenDecimalIdentifierCharacter);
    case KRUCustomNumberFormatTokenTypeCurrency:
        return QChar(KRUCustomNumberFormatTokenCurrencyIdentifierCharacter);
    case KRUCustomNumberFormatTokenTypeSpace:
        return QChar(KRUCustomNumberFormatTokenSpaceIdentifierCharacter);
    case KRUCustomNumberFormatTokenTypeText:
        return QChar(KRUCustomNumberFormatTokenTextIdentifierCharacter);
    case KRUCustomNumberFormatTokenTypeFraction:
        return QChar(KRUCustomNumberFormatTokenFractionIdentifierCharacter);
    default:
        KRU_CFAIL("Invalid custom number format token type!");
        return QChar(KRUCustomNumberFormatTokenScaleIdentifierCharacter);
    }
}

QString KRUCustomNumberFormatTokenStringOfType(std::int32_t type, const QString& content)
{
    QString token;
    token += QChar(KRUCustomNumberFormatSentinelCharacter);
    token += KRUCustomNumberFormatTokenIdentifierCharacterForTokenType(type);
    if (!content.isNull())
        token += content;
    return token;
}

bool KRUIsSpecialCustomNumberFormatToken(const QString& token)
{
    return token.size() > 1 && token.at(0) == QChar(KRUCustomNumberFormatSentinelCharacter);
}

bool KRUIsSpecialCustomNumberFormatTokenOfType(const QString& token, std::int32_t type)
{
    const QChar letter = KRUCustomNumberFormatTokenIdentifierCharacterForTokenType(type);
    return KRUIsSpecialCustomNumberFormatToken(token) && token.at(1) == letter;
}

QString KRUCustomNumberFormatIntegerTokenRepresentedString(unsigned count, bool separator, const QString& digitString)
{
    QString content = digitString.repeated(count);
    if (separator)
        content += QLatin1Char(',');
    return KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeInteger, content);
}

QString KRUCustomNumberFormatDecimalTokenRepresentedString(unsigned count, const QString& digitString)
{
    return KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeDecimal, digitString.repeated(count + 1));
}

namespace {
void checkType(const QString& token, std::int32_t type)
{
    KRU_CASSERT(KRUIsSpecialCustomNumberFormatTokenOfType(token, type), "Wrong token type!");
}
} // namespace

int KRUNumberOfDigitsInCustomNumberFormatIntegerToken(const QString& token)
{
    checkType(token, KRUCustomNumberFormatTokenTypeInteger);
    int digits = 0;
    for (qsizetype i = 2; i < token.size(); ++i) {
        if (token.at(i) != QLatin1Char(','))
            ++digits;
    }
    return digits;
}

int KRUNumberOfDigitsInCustomNumberFormatDecimalToken(const QString& token)
{
    checkType(token, KRUCustomNumberFormatTokenTypeDecimal);
    return int(token.size()) - 3;
}

bool KRUCustomFormatIntegerTokenUsesSeparator(const QString& token)
{
    checkType(token, KRUCustomNumberFormatTokenTypeInteger);
    return !token.isEmpty() && token.back() == QLatin1Char(',');
}

QString KRUDigitPlaceholderStringInDigitToken(const QString& token)
{
    if (token.contains(QLatin1Char('0')))
        return QStringLiteral("0");
    if (token.contains(QLatin1Char('#')))
        return QStringLiteral("#");
    return QStringLiteral("?");
}

QString KRUCurrencyCodeFromCustomNumberFormatCurrencyToken(const QString& token)
{
    if (token.size() > 2)
        return token.mid(2);
    return KRUNumberFormatter::currentLocaleCurrencyCode();
}

std::int32_t KRUFractionAccuracyFromCustomNumberFormatFractionToken(const QString& token)
{
    return std::int32_t(StringNumbers::integerValue(token.mid(2)));
}

QChar KRUScaleCharacterInCustomNumberFormatScaleToken(const QString& token)
{
    return token.size() > 2 ? token.at(2) : QChar();
}

QString KRUFormatStringFromCustomNumberFormatScaleToken(const QString& token)
{
    return token.mid(3);
}

QChar KRUSpaceCharacterInCustomNumberFormatSpaceToken(const QString& token)
{
    return token.size() > 2 ? token.at(2) : QChar();
}

namespace {

// A decimal formatter of the current locale, for its separators.
std::unique_ptr<PlatformNumberFormatter> currentLocaleFormatter()
{
    return PlatformNumberFormatter::create(KRUGetCurrentLocale()->identifier(), PlatformNumberFormatter::DecimalStyle);
}

} // namespace

QString KRUStringByInsertingFormatGroupingSeparators(const QString& text)
{
    const std::int32_t groupSize = KRUNumberFormatterGroupingSizeForLocale(nullptr);
    QString result;
    qsizetype placed = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        result.prepend(text.at(i));
        ++placed;
        if (i > 0 && groupSize != 0 && placed % groupSize == 0)
            result.prepend(QLatin1Char(','));
    }
    return result;
}

QString KRUCustomNumberFormatIntegerTokenDisplayString(std::int32_t count, bool separator, const QString& digitString)
{
    const std::int32_t groupSize = KRUNumberFormatterGroupingSizeForLocale(nullptr);
    QString groupingSeparator;
    if (separator && groupSize != 0) {
        const std::unique_ptr<PlatformNumberFormatter> formatter = currentLocaleFormatter();
        groupingSeparator = formatter ? formatter->groupingSeparator() : QStringLiteral(",");
    }
    QString result;
    for (std::int32_t copy = 0; copy < count; ++copy) {
        const std::int32_t toCome = count - copy;
        if (copy > 0 && !groupingSeparator.isEmpty() && toCome % groupSize == 0)
            result += groupingSeparator;
        result += digitString;
    }
    return result;
}

QString KRUCustomNumberFormatIntegerFormatString(std::int32_t count, const QString& digitString)
{
    return digitString.repeated(std::max(count, 0));
}

QString KRUCustomNumberFormatDecimalTokenDisplayString(std::int32_t count, const QString& digitString)
{
    const std::unique_ptr<PlatformNumberFormatter> formatter = currentLocaleFormatter();
    const QString decimalSeparator = formatter ? formatter->decimalSeparator() : QStringLiteral(".");
    return decimalSeparator + digitString.repeated(std::max(count, 0));
}

QString KRUCustomNumberFormatDecimalFormatString(std::int32_t count, const QString& digitString,
                                                 bool includeDecimalSeparator)
{
    return (includeDecimalSeparator ? QStringLiteral(".") : QStringLiteral("")) +
           digitString.repeated(std::max(count, 0));
}
