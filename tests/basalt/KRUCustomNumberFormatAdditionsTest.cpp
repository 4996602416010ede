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

TEST(KRUCustomNumberFormatAdditionsTest, GroupsAndSeparatorsOfTheCurrentLocale)
{
    Locale::setCurrent(Locale::make(QStringLiteral("en_US")));
    EXPECT_EQ(KRUStringByInsertingFormatGroupingSeparators(QStringLiteral("1234567")), QStringLiteral("1,234,567"));
    EXPECT_EQ(KRUStringByInsertingFormatGroupingSeparators(QStringLiteral("123")), QStringLiteral("123"));
    EXPECT_EQ(KRUStringByInsertingFormatGroupingSeparators(QStringLiteral("1234")), QStringLiteral("1,234"));
    EXPECT_EQ(KRUStringByInsertingFormatGroupingSeparators(QString()), QStringLiteral(""));
    EXPECT_EQ(KRUCustomNumberFormatIntegerTokenDisplayString(7, true, QStringLiteral("0")), QStringLiteral("0,000,000"));
    EXPECT_EQ(KRUCustomNumberFormatIntegerTokenDisplayString(3, true, QStringLiteral("#")), QStringLiteral("###"));
    EXPECT_EQ(KRUCustomNumberFormatIntegerTokenDisplayString(7, false, QStringLiteral("#")), QStringLiteral("#######"));
    EXPECT_EQ(KRUCustomNumberFormatIntegerFormatString(4, QStringLiteral("#")), QStringLiteral("####"));
    EXPECT_EQ(KRUCustomNumberFormatDecimalTokenDisplayString(2, QStringLiteral("0")), QStringLiteral(".00"));
    EXPECT_EQ(KRUCustomNumberFormatDecimalFormatString(2, QStringLiteral("0"), true), QStringLiteral(".00"));
    EXPECT_EQ(KRUCustomNumberFormatDecimalFormatString(2, QStringLiteral("#"), false), QStringLiteral("##"));

    Locale::setCurrent(Locale::make(QStringLiteral("de_DE")));
    EXPECT_EQ(KRUCustomNumberFormatIntegerTokenDisplayString(4, true, QStringLiteral("0")), QStringLiteral("0.000"));
    EXPECT_EQ(KRUCustomNumberFormatDecimalTokenDisplayString(1, QStringLiteral("#")), QStringLiteral(",#"));
    // The pattern form keeps the pattern's own separators whatever the locale.
    EXPECT_EQ(KRUStringByInsertingFormatGroupingSeparators(QStringLiteral("1234")), QStringLiteral("1,234"));
    Locale::setCurrent(Locale::make(QStringLiteral("en_US")));
}
