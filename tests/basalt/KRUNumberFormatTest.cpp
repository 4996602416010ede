#include "KRUCustomNumberFormatAdditions.h"
#include "KRULog.h"
#include "KRUNumberFormat.h"
#include "KRUNumberFormatter.h"

#include "Dictionary.h"
#include "Exception.h"
#include "Locale.h"
#include "Number.h"
#include "String.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

namespace {

class KRUNumberFormatTest : public ::testing::Test {
protected:
    void SetUp() override { Locale::setCurrent(Locale::make(QStringLiteral("en_US"))); }
};

Ref<KRUNumberFormat> standard(std::int32_t type, std::uint16_t places = 2, std::int32_t style = 0,
                              bool accounting = false, std::int32_t accuracy = -1)
{
    return KRUNumberFormat::create(type, QString(), places, QString(), accounting, style, true, accuracy);
}

Ref<KRUNumberFormat> radix(std::uint16_t base, std::uint16_t places, bool minus)
{
    return KRUNumberFormat::create(5, QString(), 0, QString(), false, 0, true, -1, base, places, minus);
}

Ref<KRUNumberFormat> asFormat(const Ref<KRUNumberFormatting>& format)
{
    return objectCast<KRUNumberFormat>(format);
}

Ref<KRUNumberFormat> custom(const QString& pattern, double scale = 1.0)
{
    return KRUNumberFormat::createCustomFormat(pattern, QString(), true, -1, scale, {}, nullptr, 0, 0, 0, 0, 0, false,
                                               QString());
}

QString token(std::int32_t type, const QString& content)
{
    return KRUCustomNumberFormatTokenStringOfType(type, content);
}

} // namespace

TEST_F(KRUNumberFormatTest, DefaultFormatWritesLocaleDecimalsWithGrouping)
{
    Ref<KRUNumberFormat> format = KRUNumberFormat::create();
    EXPECT_EQ(format->valueType(), 0);
    EXPECT_EQ(format->decimalPlaces(), 2);
    EXPECT_EQ(format->currencyCode(), QStringLiteral("USD"));
    EXPECT_EQ(format->stringFromDouble(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(format->stringFromDouble(-0.0), QStringLiteral("0.00"));
    EXPECT_EQ(format->stringFromDouble(-1234.5), QStringLiteral("-1,234.50"));
}

TEST_F(KRUNumberFormatTest, WritesEachStandardValueType)
{
    struct Case {
        Ref<KRUNumberFormat> format;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {standard(1), 1234.5, "$1,234.50"},
        {standard(1), -3, "-$3.00"},
        {standard(1, 2, 2), -3, "($3.00)"},
        {KRUNumberFormat::create(1, QString(), 0, QStringLiteral("EUR"), false, 0, true, -1), 12, "\xe2\x82\xac" "12"},
        {standard(2, 1), 0.125, "12.5%"},
        {standard(2, 0, 2), -0.5, "(50%)"},
        {standard(3, 2), 1234.5, "1.23E+03"},
        {standard(3, 2, 2), -1234.5, "-1.23E+03"}, // scientific keeps the minus sign
        {standard(0, 0, 1), -5, "5"},
        {standard(0, 0, 2), -5, "(5)"},
        {standard(0, 0, 3), -5, "(5)"},
        {standard(0, 65535), 0.125, "0.125"},
        {standard(0, 65535), 2, "2"},
        {standard(0, 65534), 0.1 + 0.2, "0.30000000000000004"},
        {standard(4, 0, 0, false, -1), 2.5, "2 1/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.format->stringFromDouble(c.value), QString::fromUtf8(c.expected));
    }
}

TEST_F(KRUNumberFormatTest, NegativeStyleShapesThePattern)
{
    Ref<KRUNumberFormat> redOnly = standard(0, 2, 1);
    EXPECT_TRUE(redOnly->formatStringRequiresSuppressionOfMinusSign());
    EXPECT_FALSE(redOnly->formatString().section(';', 1).contains('-'));
    EXPECT_EQ(standard(3, 2, 2)->formatString(), KRUNumberFormatter::defaultFormatStringForValueType(3, 0));
    EXPECT_EQ(standard(1, 2, 0, true)->formatString(), KRUNumberFormatter::defaultFormatStringForValueType(1, 2));
    EXPECT_TRUE(standard(0, 2, 2)->requiresParensToBeReplacedWithSpacesForDouble(5));
    EXPECT_FALSE(standard(0, 2, 2)->requiresParensToBeReplacedWithSpacesForDouble(-5));
    EXPECT_FALSE(standard(0, 2, 0)->requiresParensToBeReplacedWithSpacesForDouble(5));
}

TEST_F(KRUNumberFormatTest, AccountingCurrencyPutsTheSymbolBeforeATab)
{
    Ref<KRUNumberFormat> format = standard(1, 2, 0, true);
    EXPECT_TRUE(format->usesTabs());
    EXPECT_EQ(format->stringFromDouble(-12.5), QStringLiteral("$\t(12.50)"));
    EXPECT_EQ(format->stringFromDouble(1000), QStringLiteral("$\t1,000.00"));
    EXPECT_FALSE(standard(1)->usesTabs());
}

TEST_F(KRUNumberFormatTest, DecimalPlacesAndDerivedFormats)
{
    Ref<KRUNumberFormat> unfixed = standard(0, kKRUNumberFormatInvalidDecimalPlaces);
    EXPECT_EQ(unfixed->decimalPlaces(), 0);
    EXPECT_FALSE(unfixed->hasValidDecimalPlaces());
    EXPECT_TRUE(standard(0, 2)->hasValidDecimalPlaces());
    EXPECT_EQ(asFormat(unfixed->numberFormatBySettingNegativeStyle(2))->decimalPlaces(), 0);
    EXPECT_TRUE(asFormat(unfixed->numberFormatBySettingNegativeStyle(2))->hasValidDecimalPlaces());

    Ref<KRUNumberFormat> two = standard(0, 2);
    EXPECT_EQ(two->numberFormatByIncrementingDecimalPlaces(-5)->decimalPlaces(), 0);
    EXPECT_EQ(two->numberFormatByIncrementingDecimalPlaces(40)->decimalPlaces(), 30);
    EXPECT_EQ(two->numberFormatByIncrementingDecimalPlaces(1)->stringFromDouble(1.5), QStringLiteral("1.500"));

    Ref<KRUNumberFormat> currency = standard(1, 4);
    EXPECT_TRUE(currency->numberFormatBySettingValueType(1)->isEqual(currency.get()));
    Ref<KRUNumberFormat> fromDecimal = asFormat(KRUNumberFormat::create(0, QString(), 4, QString(), false, 0, false, -1)
                                                    ->numberFormatBySettingValueType(1));
    EXPECT_EQ(fromDecimal->valueType(), 1);
    EXPECT_EQ(fromDecimal->decimalPlaces(), 2);
    EXPECT_TRUE(fromDecimal->showThousandsSeparator());
    EXPECT_EQ(fromDecimal->stringFromDouble(1234), QStringLiteral("$1,234.00"));
    // Changing a currency format to a decimal one really changes it.
    EXPECT_EQ(currency->numberFormatBySettingValueType(0)->valueType(), 0);

    Ref<KRUNumberFormat> named = standard(0, 2);
    named->setFormatName(QStringLiteral("Mine"));
    Ref<KRUNumberFormat> grouped = asFormat(named->numberFormatBySettingShowThousandsSeparator(false));
    EXPECT_EQ(grouped->formatName(), QStringLiteral("Mine"));
    EXPECT_EQ(grouped->stringFromDouble(1234), QStringLiteral("1234.00"));
    EXPECT_EQ(named->numberFormatBySettingSuffixString(QStringLiteral(" kg"))->chartLabelStringFromDouble(2),
              QStringLiteral("2.00 kg"));
}

TEST_F(KRUNumberFormatTest, FactoriesWithScaleSuffixAndName)
{
    Ref<KRUNumberFormat> thousands =
        KRUNumberFormat::create(0, QStringLiteral("#,##0"), 0, QString(), false, 0, true, -1, 0.001, true,
                                QStringLiteral("Thousands"));
    EXPECT_TRUE(thousands->isCustom());
    EXPECT_EQ(thousands->formatName(), QStringLiteral("Thousands"));
    EXPECT_EQ(thousands->base(), 10);
    EXPECT_TRUE(thousands->suffixString().isEmpty());
    EXPECT_EQ(thousands->stringFromDouble(1234567), QStringLiteral("1,235"));
    EXPECT_EQ(thousands->customNumberFormatTokens().last(), token(KRUCustomNumberFormatTokenTypeScale, QStringLiteral("K")));

    Ref<KRUNumberFormat> full = KRUNumberFormat::create(0, QString(), 1, QString(), false, 2, true, -1,
                                                        QStringLiteral(" m"), 1.0, 16, 4, false, false,
                                                        QStringLiteral("Metres"));
    EXPECT_FALSE(full->isCustom());
    EXPECT_EQ(full->formatName(), QStringLiteral("Metres"));
    EXPECT_EQ(full->base(), 16);
    EXPECT_EQ(full->basePlaces(), 4);
    EXPECT_FALSE(full->baseUseMinusSign());
    EXPECT_EQ(full->chartLabelStringFromDouble(-2.5), QStringLiteral("(2.5) m"));
    // Derived formats carry the suffix, the radix fields and the name over.
    Ref<KRUNumberFormat> radixOfIt = asFormat(full->numberFormatBySettingValueType(5));
    EXPECT_EQ(radixOfIt->stringFromDouble(255), QStringLiteral("00FF"));
    EXPECT_EQ(asFormat(full->numberFormatBySettingDecimalPlaces(0))->formatName(), QStringLiteral("Metres"));
}

TEST_F(KRUNumberFormatTest, EqualityIgnoresTheSettableFlags)
{
    Ref<KRUNumberFormat> a = standard(0, 2);
    Ref<KRUNumberFormat> b = standard(0, 2);
    b->setUseScientificFormattingAutomatically(true);
    b->setIgnoreDecimalPlacesForZeroValue(true);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    b->setFormatName(QStringLiteral("named"));
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(standard(0, 3).get()));

    Ref<KRUNumberFormat> copy = objectCast<KRUNumberFormat>(b->copy());
    EXPECT_TRUE(copy->isEqual(b.get()));
    EXPECT_FALSE(copy->useScientificFormattingAutomatically());

    EXPECT_TRUE(standard(4, 2, 0, false, -2)->isEquivalent(standard(4, 5, 2, false, -2).get()));
    EXPECT_FALSE(standard(4, 2, 0, false, -2)->isEquivalent(standard(4, 2, 0, false, -3).get()));
    EXPECT_TRUE(standard(3, 2, 0)->isEquivalent(standard(3, 2, 2).get()));
    EXPECT_FALSE(standard(0, 2)->isEquivalent(standard(2, 2).get()));
    EXPECT_FALSE(standard(1, 2)->isEquivalent(
        KRUNumberFormat::create(1, QString(), 2, QStringLiteral("EUR"), false, 0, true, -1).get()));
}

TEST_F(KRUNumberFormatTest, DescriptionListsTheFields)
{
    const QString text = standard(2, 1, 2)->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("KRUNumberFormat[0x")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nCustom Format: NO\nName: (null)\nValue Type: percentage\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nDecimal Places: 1\nCurrency Code: USD\nUse Accounting Style: NO\n"
                                             "Negative Style: parentheses\nShow Thousands Separator: YES\n"
                                             "Fraction Accuracy: up to 1 digit\n")));
}

TEST_F(KRUNumberFormatTest, WritesFractions)
{
    struct Case {
        std::int32_t accuracy;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {-1, 0.333, "1/3"},    {-1, 2.5, "2 1/2"},    {-1, 0.999, "1"},     {-1, -0.5, "-1/2"},
        {-1, -2.25, "-2 1/4"}, {4, 0.5, "2/4"},       {-3, 0.142857, "1/7"}, {-1, 0, "0"},
        {-2, 3.0, "3"},        {8, 1.3, "1 2/8"},     {-1, 0.04, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(standard(4, 0, 0, false, c.accuracy)->stringFromDouble(c.value), QString::fromLatin1(c.expected));
    }
}

TEST_F(KRUNumberFormatTest, WrittenNumbersReadBackWithTheirType)
{
    struct Case {
        Ref<KRUNumberFormat> format;
        std::int32_t type;
    };
    const Case cases[] = {
        {standard(0, 2), 0},
        {standard(0, 2, 2), 0},
        {standard(1), 1},
        {standard(1, 2, 2), 1},
        {KRUNumberFormat::create(1, QString(), 2, QStringLiteral("EUR"), false, 0, true, -1), 1},
        {KRUNumberFormat::create(1, QString(), 0, QStringLiteral("JPY"), false, 0, true, -1), 1},
        {standard(2, 2), 2},
        {standard(3, 4), 3},
        {standard(4, 0, 0, false, -1), 4},
    };
    for (const Case& c : cases) {
        for (double value : {1234.5, -12.25, 0.5}) {
            const QString text = c.format->stringFromDouble(value);
            SCOPED_TRACE(text.toStdString());
            double read = 0;
            std::int32_t type = -1;
            ASSERT_TRUE(KRUGetNumberValueAndTypeFromString(text, nullptr, &read, &type, nullptr, nullptr));
            EXPECT_EQ(type, c.type);
            const double shown = c.format->currencyCode() == QLatin1String("JPY") ? std::round(value) : value;
            EXPECT_DOUBLE_EQ(read, shown);
        }
    }
}

TEST_F(KRUNumberFormatTest, FractionTextReadsBackAsItsValue)
{
    for (double value : {2.5, -2.25, -0.5, 0.75, -3.0}) {
        SCOPED_TRACE(value);
        const QString text = standard(4, 0, 0, false, -1)->stringFromDouble(value);
        double read = 0;
        std::int32_t type = -1;
        ASSERT_TRUE(KRUGetNumberValueAndTypeFromString(text, nullptr, &read, &type, nullptr, nullptr))
            << text.toStdString();
        EXPECT_EQ(read, value);
    }
}

TEST_F(KRUNumberFormatTest, WritesAnyBaseAndTwosComplement)
{
    struct Case {
        std::uint16_t base;
        std::uint16_t places;
        bool minus;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {16, 0, false, -1, "FFFFFFFF"},
        {16, 0, true, -255, "-FF"},
        {2, 10, true, 5, "0000000101"},
        {26, 0, true, 0, "A"},
        {26, 3, true, 27, "ABB"},
        {36, 0, true, 35, "Z"},
        {8, 0, false, -8, "37777777770"},
        {2, 0, false, -2147483649.0, "101111111111111111111111111111111"},
        {16, 12, false, -1, "FFFFFFFFFFFF"},
        {16, 0, false, 4294967295.0, "0FFFFFFFF"},
        {1, 0, true, 5, "11111"},
        {10, 0, true, 12.6, "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(radix(c.base, c.places, c.minus)->stringFromDouble(c.value), QString::fromLatin1(c.expected));
    }
    // Beyond 64-bit integers the value is written in decimal, in scientific notation.
    EXPECT_EQ(radix(16, 0, true)->stringFromDouble(3e20), QStringLiteral("3E20"));
    // Tally marks stop at 65535 marks; a larger value is written in decimal.
    EXPECT_EQ(radix(1, 0, true)->stringFromDouble(65535).size(), 65535);
    EXPECT_EQ(radix(1, 0, true)->stringFromDouble(1e6), QStringLiteral("1,000,000"));
}

TEST_F(KRUNumberFormatTest, UnsupportedBasesAreReported)
{
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(radix(10, 0, false)->stringFromDouble(-1), QStringLiteral("4294967295"));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Trying to display two's-complement for unsupported base 10")));
    EXPECT_EQ(radix(40, 0, true)->stringFromDouble(7), QStringLiteral("7"));
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("Trying to format a baseFormat cell with an illegal base number")));
}

TEST_F(KRUNumberFormatTest, AutomaticScientificForExtremeDecimals)
{
    Ref<KRUNumberFormat> format = standard(0, 2);
    format->setUseScientificFormattingAutomatically(true);
    EXPECT_EQ(format->stringFromDouble(1e13), QStringLiteral("1E13"));
    EXPECT_EQ(format->stringFromDouble(1.2345678e13), QStringLiteral("1.23457E13"));
    EXPECT_EQ(format->stringFromDouble(1e-08), QStringLiteral("1E-8"));
    EXPECT_EQ(format->stringFromDouble(1e11), QStringLiteral("100,000,000,000.00"));
    EXPECT_EQ(format->stringFromDouble(0), QStringLiteral("0.00"));
    format->setIgnoreDecimalPlacesForZeroValue(true);
    EXPECT_EQ(format->stringFromDouble(0), QStringLiteral("0"));
}

TEST_F(KRUNumberFormatTest, ChartLabelsOfUnlimitedPlacesShowThree)
{
    Ref<KRUNumberFormat> format = standard(0, kKRUNumberFormatterDecimalPlacesAsManyAsNecessary);
    EXPECT_EQ(format->chartLabelStringFromDouble(1.0 / 3), QStringLiteral("0.333"));
    EXPECT_EQ(format->chartLabelStringFromDouble(2), QStringLiteral("2"));
}

TEST_F(KRUNumberFormatTest, CustomFormatsOfLiteralTextAndTokens)
{
    Ref<KRUNumberFormat> literal = custom(QStringLiteral("'n/a'"));
    EXPECT_EQ(literal->stringFromDouble(5), QStringLiteral("n/a"));
    EXPECT_EQ(literal->customNumberFormatTokens(), QStringList{QStringLiteral("n/a")});
    EXPECT_TRUE(standard(0)->customNumberFormatTokens().isEmpty());

    Ref<KRUNumberFormat> thousands = custom(QStringLiteral("#,##0.0"), 0.001);
    const QStringList tokens = thousands->customNumberFormatTokens();
    ASSERT_EQ(tokens.size(), 3);
    EXPECT_EQ(tokens[0], KRUCustomNumberFormatIntegerTokenRepresentedString(4, true, QStringLiteral("#")));
    EXPECT_EQ(tokens[1], KRUCustomNumberFormatDecimalTokenRepresentedString(1, QStringLiteral("#")));
    EXPECT_EQ(tokens[2], token(KRUCustomNumberFormatTokenTypeScale, QStringLiteral("K")));
    EXPECT_EQ(thousands->stringFromDouble(1234567), QStringLiteral("1,234.6"));
    EXPECT_FALSE(thousands->customFormatShouldAutoInsertPercentSymbol());

    Ref<KRUNumberFormat> percent = custom(QStringLiteral("0%"), 100);
    EXPECT_TRUE(percent->customFormatShouldAutoInsertPercentSymbol());
    EXPECT_EQ(percent->customNumberFormatTokens().last(), token(KRUCustomNumberFormatTokenTypeScale, QStringLiteral("%%")));

    Ref<KRUNumberFormat> money = custom(QString(QChar(0x00A4)) + QStringLiteral("\t0.00"));
    EXPECT_TRUE(money->usesTabs());
    const QStringList moneyTokens = money->customNumberFormatTokens();
    ASSERT_EQ(moneyTokens.size(), 4);
    EXPECT_EQ(moneyTokens[0], token(KRUCustomNumberFormatTokenTypeCurrency, QStringLiteral("USD")));
    EXPECT_EQ(moneyTokens[1], token(KRUCustomNumberFormatTokenTypeSpace, QStringLiteral("\t")));
}

TEST_F(KRUNumberFormatTest, CustomFractionAndTextFormats)
{
    Ref<KRUNumberFormat> fractionOnly = custom(QString(QChar(0xE420)) + QStringLiteral("' in'"));
    EXPECT_EQ(fractionOnly->stringFromDouble(0.25), QStringLiteral("1/4 in"));

    Ref<KRUNumberFormat> mixed = custom(QStringLiteral("0 ") + QChar(0xE420));
    EXPECT_EQ(mixed->stringFromDouble(2.75), QStringLiteral("2 3/4"));

    Ref<KRUNumberFormat> text = KRUNumberFormat::createCustomFormat(QStringLiteral("'Note: '") + QChar(0xE421), QString(),
                                                                    true, -1, 1.0, {}, nullptr, 0, 0, 0, 0, 0, true,
                                                                    QString());
    EXPECT_TRUE(text->isTextFormat());
    EXPECT_TRUE(text->canFormatText());
    EXPECT_EQ(text->stringFromString(QStringLiteral("hi")), QStringLiteral("'Note: 'hi"));
    EXPECT_EQ(text->stringFromDouble(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(text->customNumberFormatTokens().last(), token(KRUCustomNumberFormatTokenTypeText, QStringLiteral("@")));

    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    standard(0)->stringFromString(QStringLiteral("x"));
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("Attempt to generate a string from a string with a non-text number format!")));
}

TEST_F(KRUNumberFormatTest, CustomInterstitialTextAndPaddedDigits)
{
    // A telephone-style format: "-" between the third and fourth digit from the right.
    Ref<KRUNumberFormat> phone = KRUNumberFormat::createCustomFormat(
        QStringLiteral("0000000"), QString(), false, -1, 1.0, {QStringLiteral("-")}, IndexSet::fromIndex(4), 0, 0, 0, 7,
        0, false, QString());
    EXPECT_EQ(phone->stringFromDouble(5551234), QStringLiteral("555-1234"));
    const QStringList tokens = phone->customNumberFormatTokens();
    ASSERT_EQ(tokens.size(), 3);
    EXPECT_EQ(tokens[1], QStringLiteral("-"));

    // "???0" pads the integer part with spaces to four places.
    Ref<KRUNumberFormat> padded = KRUNumberFormat::createCustomFormat(
        QStringLiteral("0000"), QString(), false, -1, 1.0, {}, nullptr, 0, 4, 0, 1, 0, false, QString());
    EXPECT_EQ(padded->stringFromDouble(42), QStringLiteral("  42"));
    EXPECT_EQ(padded->stringFromDouble(12345), QStringLiteral("12345"));

    // "0.0??": decimals beyond the first are padded with spaces instead of zeros.
    Ref<KRUNumberFormat> aligned = KRUNumberFormat::createCustomFormat(
        QStringLiteral("0.000"), QString(), false, -1, 1.0, {}, nullptr, 4, 0, 3, 1, 1, false, QString());
    EXPECT_EQ(aligned->stringFromDouble(1.5), QStringLiteral("1.5  "));
    EXPECT_EQ(aligned->stringFromDouble(1.25), QStringLiteral("1.25 "));
    EXPECT_EQ(aligned->stringFromDouble(1.125), QStringLiteral("1.125"));
    const QStringList alignedTokens = aligned->customNumberFormatTokens();
    ASSERT_EQ(alignedTokens.size(), 3);
    EXPECT_EQ(alignedTokens[1], KRUCustomNumberFormatDecimalTokenRepresentedString(1, QStringLiteral("0")));
    EXPECT_EQ(alignedTokens[2], KRUCustomNumberFormatDecimalTokenRepresentedString(2, QStringLiteral("?")));
}

TEST_F(KRUNumberFormatTest, UnexpectedPatternCharacterBecomesLiteralText)
{
    // The message is a warning: let warnings through for the length of the test.
    const QString domain = QStringLiteral("KRUNumberFormatTest");
    UserDefaults::standard().setVolatileDomain(*Dictionary::make({{str(KRULOG_LEVEL), Number::fromInt(10)}}), domain);
    KRUResetLogLevelCache();
    testsupport::CapturedLog log;
    const QStringList tokens = custom(QStringLiteral("0x"))->customNumberFormatTokens();
    UserDefaults::standard().removeVolatileDomain(domain);
    KRUResetLogLevelCache();
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens[1], QStringLiteral("x"));
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("Unexpected character encountered in format pattern while generating custom format tokens!")));
}

TEST_F(KRUNumberFormatTest, CustomScientificTokenSkipsItsExponentDigits)
{
    const QStringList tokens = custom(QStringLiteral("0.00E+00"))->customNumberFormatTokens();
    ASSERT_EQ(tokens.size(), 3);
    EXPECT_EQ(tokens[2], token(KRUCustomNumberFormatTokenTypeScale, QStringLiteral("E")));
    EXPECT_EQ(custom(QStringLiteral("0.00E+00"))->stringFromDouble(1234.5), QStringLiteral("1.23E+03"));
}

TEST_F(KRUNumberFormatTest, MissingCustomPatternIsReported)
{
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    Ref<KRUNumberFormat> format = custom(QString());
    EXPECT_TRUE(format->isCustom());
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("Passed a nil format string while creating a custom format!")));
}
