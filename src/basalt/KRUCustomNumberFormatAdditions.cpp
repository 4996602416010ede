#include "KRUCustomNumberFormatAdditions.h"

#include "KRUAssert.h"
#include "KRUNumberFormatter.h"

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
