#include "KRUCustomNumberFormatAdditions.h"

#include "Exception.h"
#include "Locale.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
const QString sentinel = QString(QChar(KRUCustomNumberFormatSentinelCharacter));
}

TEST(KRUCustomNumberFormatAdditionsTest, IntegerAndDecimalTokens)
{
    const QString integer = KRUCustomNumberFormatIntegerTokenRepresentedString(3, true, QStringLiteral("0"));
    EXPECT_EQ(integer, sentinel + QStringLiteral("I000,"));
    EXPECT_EQ(KRUNumberOfDigitsInCustomNumberFormatIntegerToken(integer), 3);
    EXPECT_TRUE(KRUCustomFormatIntegerTokenUsesSeparator(integer));
    EXPECT_TRUE(KRUIsSpecialCustomNumberFormatTokenOfType(integer, KRUCustomNumberFormatTokenTypeInteger));
    EXPECT_FALSE(KRUIsSpecialCustomNumberFormatTokenOfType(integer, KRUCustomNumberFormatTokenTypeDecimal));

    const QString decimal = KRUCustomNumberFormatDecimalTokenRepresentedString(2, QStringLiteral("0"));
    EXPECT_EQ(decimal, sentinel + QStringLiteral("D000"));
    EXPECT_EQ(KRUNumberOfDigitsInCustomNumberFormatDecimalToken(decimal), 2);
    EXPECT_EQ(KRUDigitPlaceholderStringInDigitToken(sentinel + QStringLiteral("D##")), QStringLiteral("#"));
    EXPECT_EQ(KRUDigitPlaceholderStringInDigitToken(sentinel + QStringLiteral("D??")), QStringLiteral("?"));

    EXPECT_FALSE(KRUIsSpecialCustomNumberFormatToken(sentinel));
    EXPECT_FALSE(KRUIsSpecialCustomNumberFormatToken(QStringLiteral("ab")));
}

TEST(KRUCustomNumberFormatAdditionsTest, ContentOfOtherTokens)
{
    Locale::setCurrent(Locale::make(QStringLiteral("en_US")));
    const QString currency = KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeCurrency, QString());
    EXPECT_EQ(KRUCurrencyCodeFromCustomNumberFormatCurrencyToken(currency), QStringLiteral("USD"));
    EXPECT_EQ(KRUCurrencyCodeFromCustomNumberFormatCurrencyToken(currency + QStringLiteral("JPY")), QStringLiteral("JPY"));
    EXPECT_EQ(KRUFractionAccuracyFromCustomNumberFormatFractionToken(sentinel + QStringLiteral("F-2")), -2);
    const QString scale = sentinel + QStringLiteral("SKthousands");
    EXPECT_EQ(KRUScaleCharacterInCustomNumberFormatScaleToken(scale), QLatin1Char('K'));
    EXPECT_EQ(KRUFormatStringFromCustomNumberFormatScaleToken(scale), QStringLiteral("thousands"));
}

TEST(KRUCustomNumberFormatAdditionsTest, WrongTypesAreReported)
{
    EXPECT_THROW(KRUCustomNumberFormatTokenIdentifierCharacterForTokenType(7), Exception);
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(KRUCustomNumberFormatTokenStringOfType(9, QStringLiteral("x")), sentinel + QStringLiteral("Sx"));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Invalid custom number format token type!")));
    EXPECT_EQ(KRUNumberOfDigitsInCustomNumberFormatDecimalToken(sentinel + QStringLiteral("I000")), 2);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Wrong token type!")));
}
