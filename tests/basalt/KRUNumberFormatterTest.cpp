#include "KRUFormatStringUtilities.h"
#include "KRUNumberFormatter.h"

#include "Dictionary.h"
#include "Locale.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"
#include "UserDefaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

/// Pins the current locale for a test, and puts the previous one back afterwards.
class EnglishLocale : public ::testing::Test {
protected:
    void SetUp() override { Locale::setCurrent(Locale::make(QStringLiteral("en_US"))); }
    void TearDown() override { Locale::setCurrent(Locale::make(QStringLiteral("en_US"))); }
};

/// Makes invisible spaces visible, so that expected texts can be written in the test.
QString visible(QString text)
{
    text.replace(QChar(0x00A0), QStringLiteral("<NBSP>"));
    text.replace(QChar(0x202F), QStringLiteral("<NNBSP>"));
    return text;
}

struct Parsed {
    bool ok = false;
    double value = 0;
    std::int32_t type = -999;
    QString pattern;
    QString code;
};

Parsed parse(const QString& text, const QString& extraCode = QString())
{
    Parsed p;
    p.ok = KRUGetNumberValueAndTypeFromStringWithCurrencyCode(text, extraCode, nullptr, &p.value, &p.type, &p.pattern,
                                                              &p.code);
    return p;
}

} // namespace

using KRUNumberFormatterTest = EnglishLocale;

TEST_F(KRUNumberFormatterTest, LocalePatternsAndLookUps)
{
    EXPECT_EQ(KRUNumberFormatter::defaultFormatStringForValueType(0), QStringLiteral("#,##0.###"));
    EXPECT_EQ(visible(KRUNumberFormatter::defaultFormatStringForValueType(1)), QString::fromUtf8("¤#,##0.00"));
    EXPECT_EQ(KRUNumberFormatter::defaultFormatStringForValueType(2), QStringLiteral("#,##0%"));
    EXPECT_EQ(KRUNumberFormatter::defaultFormatStringForValueType(3), QStringLiteral("#E+00"));
    EXPECT_EQ(KRUNumberFormatter::defaultFormatStringForValueType(0, 2), QStringLiteral("#,##0.###;(#,##0.###)"));
    EXPECT_EQ(KRUNumberFormatter::defaultFormatStringForValueType(0, 0), QStringLiteral("#,##0.###;-#,##0.###"));
    EXPECT_EQ(KRUNumberFormatter::defaultFormatStringForValueType(2, 1), QStringLiteral("#,##0%;#,##0%"));
    EXPECT_EQ(KRUNumberFormatter::currentLocaleCurrencyCode(), QStringLiteral("USD"));
    EXPECT_EQ(KRUNumberFormatter::currencySymbolForCurrencyCode(QStringLiteral("EUR")), QString::fromUtf8("€"));
    EXPECT_EQ(KRUNumberFormatter::currencySymbolForCurrencyCode(QStringLiteral("GBP")), QString::fromUtf8("£"));
    EXPECT_EQ(KRUNumberFormatter::displayNameForCurrencyCode(QStringLiteral("USD")), QStringLiteral("US Dollar"));
    EXPECT_EQ(KRUNumberFormatter::defaultDecimalPlacesForCurrencyCode(QStringLiteral("JPY")), 0);
    EXPECT_EQ(KRUNumberFormatter::defaultDecimalPlacesForCurrencyCode(QStringLiteral("USD")), 2);
    EXPECT_EQ(KRUNumberFormatter::defaultDecimalPlacesForCurrencyCode(QStringLiteral("KWD")), 3);
    EXPECT_EQ(KRUNumberFormatter::localizedPercentSymbol(), QStringLiteral("%"));
    EXPECT_TRUE(KRUNumberFormatter::availableCurrencyCodes().contains(QStringLiteral("CHF")));
    EXPECT_EQ(KRUNumberFormatterGroupingSizeForLocale(nullptr), 3);
}

TEST_F(KRUNumberFormatterTest, UnknownCurrencyHasNoDecimalPlacesAndIsLogged)
{
    testsupport::CapturedLog log;
    EXPECT_EQ(KRUNumberFormatter::defaultDecimalPlacesForCurrencyCode(QStringLiteral("QQQ")), 0);
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().last().endsWith(QStringLiteral("Couldn't get decimal info for a currency code.")));
}

TEST_F(KRUNumberFormatterTest, UserVisibleCurrenciesPutTheLocalesFirstWhenMissing)
{
    QStringList codes = KRUNumberFormatter::userVisibleCurrencyCodes();
    ASSERT_EQ(codes.size(), 25);
    EXPECT_EQ(codes.first(), QStringLiteral("AUD"));
    Locale::setCurrent(Locale::make(QStringLiteral("cs_CZ")));
    codes = KRUNumberFormatter::userVisibleCurrencyCodes();
    ASSERT_EQ(codes.size(), 26);
    EXPECT_EQ(codes.first(), QStringLiteral("CZK"));
}

TEST_F(KRUNumberFormatterTest, CompleteCurrencyListOnRequest)
{
    const QString domain = QStringLiteral("KRUNumberFormatterTest");
    UserDefaults::standard().setVolatileDomain(
        *Dictionary::make({{str("KRTDefaultsShowCompleteCurrencyList"), Number::fromBool(true)}}), domain);
    const QStringList codes = KRUNumberFormatter::userVisibleCurrencyCodes();
    UserDefaults::standard().removeVolatileDomain(domain);
    EXPECT_GT(codes.size(), 100);
    EXPECT_TRUE(codes.contains(QStringLiteral("ZAR")));
    EXPECT_TRUE(codes.contains(QStringLiteral("KWD")));
    EXPECT_EQ(KRUNumberFormatter::userVisibleCurrencyCodes().size(), 25);
}

TEST_F(KRUNumberFormatterTest, TransformsPatternsForNegativeStyles)
{
    const QString pattern = QStringLiteral("#,##0.00");
    EXPECT_EQ(KRUNumberFormatter::formatStringTransformedForNegativeStyle(pattern, 2),
              QStringLiteral("#,##0.00;(#,##0.00)"));
    EXPECT_EQ(KRUNumberFormatter::formatStringTransformedForNegativeStyle(pattern, 4), pattern);
    // A minus that the pattern's own negative part puts after the number stays there.
    EXPECT_EQ(KRUNumberFormatter::formatStringTransformedForNegativeStyle(QStringLiteral("0.0;0.0-"), 0),
              QStringLiteral("0.0;0.0-"));
    // A quoted minus is literal text and stays.
    EXPECT_EQ(KRUNumberFormatter::formatStringTransformedForNegativeStyle(QStringLiteral("'-'0"), 1),
              QStringLiteral("'-'0;'-'0"));
}

TEST_F(KRUNumberFormatterTest, ParsesEachKindOfNumber)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
        int type;
        const char* code;
    };
    const Case cases[] = {
        {"1,234.5", true, 1234.5, 0, ""},
        {"-12", true, -12, 0, ""},
        {"(12)", true, -12, 0, ""},
        {"$1,234.50", true, 1234.5, 1, "USD"},
        {"1,234.50$", true, 1234.5, 1, "USD"},
        {"\xe2\x82\xac" "12.50", true, 12.5, 1, "EUR"},
        {"\xc2\xa3" "3", true, 3, 1, "GBP"},
        {"(\xc2\xa5" "1,000)", true, -1000, 1, "JPY"},
        {"45%", true, 0.45, 2, ""},
        {"45 %", true, 0.45, 2, ""},
        {"1.5E3", true, 1500, 3, ""},
        {"1 1/2", true, 1.5, 4, ""},
        {"-1 1/2", true, -1.5, 4, ""}, // the whole part's sign covers the fraction
        {"-0 1/2", true, -0.5, 4, ""},
        {"-2 3/4", true, -2.75, 4, ""},
        {"3/4", true, 0.75, 4, ""},
        {"1/0", false, 0, -999, ""},
        {"1E2/4", false, 0, -999, ""},
        {"2.5 1/2", false, 0, -999, ""},
        {"1/", false, 0, -999, ""},
        {"abc", false, 0, -999, ""},
        {"12abc", false, 0, -999, ""},
        {"", false, 0, -999, ""},
        {"\xef\xbc\x91\xef\xbc\x92", true, 12, 0, ""},               // full-width digits
        {"\xef\xbc\x84" "5", true, 5, 1, "USD"},                      // full-width dollar sign
        {"\xe2\x88\x92" "7", true, -7, 0, ""},                        // U+2212 minus sign
        {"$123456789012", true, 123456789012.0, 1, "USD"},
        {"123456789012 $", true, 123456789012.0, 1, "USD"},
        {"123456789$123456789", false, 0, -999, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed p = parse(QString::fromUtf8(c.text));
        EXPECT_EQ(p.ok, c.ok);
        EXPECT_DOUBLE_EQ(p.value, c.value);
        EXPECT_EQ(p.type, c.type);
        if (c.type == 1) {
            EXPECT_EQ(p.code, QString::fromLatin1(c.code));
        }
        if (c.type == 4) {
            EXPECT_TRUE(p.pattern.isNull());
        }
    }
}

TEST_F(KRUNumberFormatterTest, ParsesForAGivenLocale)
{
    Ref<Locale> german = Locale::make(QStringLiteral("de_DE"));
    double value = 0;
    std::int32_t type = 0;
    QString pattern;
    QString code;
    EXPECT_TRUE(KRUGetNumberValueAndTypeFromString(QStringLiteral("1.234,5"), german.get(), &value, &type, &pattern,
                                                   &code));
    EXPECT_EQ(value, 1234.5);
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(KRUGetNumberValueAndTypeFromString(QString::fromUtf8("12,50 \xe2\x82\xac"), german.get(), &value,
                                                   &type, &pattern, &code));
    EXPECT_EQ(value, 12.5);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(code, QStringLiteral("EUR"));
    EXPECT_EQ(KRUCurrencyCodesForLocale(german.get(), QStringLiteral("CHF")),
              (QStringList{"EUR", "USD", "JPY", "GBP", "EUR", "CHF"}));
    EXPECT_EQ(KRUNumberFormatterGroupingSizeForLocale(Locale::make(QStringLiteral("hi_IN")).get()), 3);
    EXPECT_FALSE(KRUGetNumberValueAndTypeFromString(QString(), nullptr, &value, &type, &pattern, &code));
}

TEST_F(KRUNumberFormatterTest, DecimalParsersRefuseExponents)
{
    double value = 1;
    QString pattern;
    Ref<KRUNumberFormatter> formatter = KRUNumberFormatter::formatterForLocale(nullptr);
    EXPECT_FALSE(formatter->decimalFromString(QStringLiteral("1E5"), &value, &pattern));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(formatter->percentageFromString(QStringLiteral("1E5%"), &value, &pattern));
    EXPECT_TRUE(formatter->scientificFromString(QStringLiteral("1E5"), &value, &pattern));
    EXPECT_EQ(value, 100000);
}

TEST_F(KRUNumberFormatterTest, CurrencySymbolMustStandNearAnEnd)
{
    Ref<KRUNumberFormatter> formatter = KRUNumberFormatter::formatterForLocale(nullptr);
    EXPECT_TRUE(formatter->findCurrencySymbolInString(QStringLiteral("$1"), QString()) == QStringLiteral("$1"));
    EXPECT_TRUE(formatter->findCurrencySymbolInString(QStringLiteral("123456789$123456789"), QString()).isNull());
    EXPECT_FALSE(formatter->findCurrencySymbolInString(QStringLiteral("12345678$"), QString()).isNull());
}

TEST_F(KRUNumberFormatterTest, ExtraCurrencyCodeGetsItsOwnParsers)
{
    const Parsed plain = parse(QString::fromUtf8("CHF 12.00"));
    EXPECT_FALSE(plain.ok);
    const Parsed withCode = parse(QString::fromUtf8("CHF 12.00"), QStringLiteral("CHF"));
    EXPECT_TRUE(withCode.ok);
    EXPECT_EQ(withCode.type, 1);
    EXPECT_EQ(withCode.value, 12);
    EXPECT_EQ(withCode.code, QStringLiteral("CHF"));
}

TEST_F(KRUNumberFormatterTest, WritesWithHalfUpRoundingAndDecimalPlaces)
{
    auto write = [](double v, const char* pattern, bool standard, int minimum, int maximum, bool grouping = true,
                    bool suppress = false) {
        return KRUNumberFormatterStringFromDoubleWithFormat(v, 0, QString::fromUtf8(pattern), standard,
                                                            std::uint16_t(minimum), std::uint16_t(maximum), grouping,
                                                            QString(), suppress);
    };
    EXPECT_EQ(write(0.125, "#,##0.###", true, 0, 2), QStringLiteral("0.13"));
    EXPECT_EQ(write(1234.5, "#,##0.###", true, 2, 2), QStringLiteral("1,234.50"));
    EXPECT_EQ(write(1234.5, "#,##0.###", true, 2, 2, false), QStringLiteral("1234.50"));
    EXPECT_EQ(write(1.0 / 3, "#,##0.###", true, 0, 65534), QStringLiteral("0.3333333333333333"));
    EXPECT_EQ(write(-5, "#,##0.###;(#,##0.###)", true, 0, 0), QStringLiteral("(5)"));
    EXPECT_EQ(write(-5, "#,##0.###", true, 0, 0, true, true), QStringLiteral("5"));
    EXPECT_EQ(write(-5, "#,##0.###", true, 0, 0), QStringLiteral("-5"));
    // A custom pattern keeps its own places, whatever an earlier call set.
    EXPECT_EQ(write(1.23456, "0.00", false, 0, 0), QStringLiteral("1.23"));
    EXPECT_EQ(KRUNumberFormatterStringFromDoubleWithFormat(-1234.5, 1, QString::fromUtf8("¤#,##0.00"), true, 2, 2,
                                                           true, QStringLiteral("EUR"), false),
              QString::fromUtf8("-€1,234.50"));
}

TEST_F(KRUNumberFormatterTest, LocaleChangeRebuildsTheSharedFormatter)
{
    Ref<KRUNumberFormatter> before = KRUNumberFormatter::formatterForLocale(nullptr);
    EXPECT_EQ(before.get(), KRUNumberFormatter::formatterForLocale(nullptr).get());
    Locale::setCurrent(Locale::make(QStringLiteral("de_DE")));
    Ref<KRUNumberFormatter> after = KRUNumberFormatter::formatterForLocale(nullptr);
    EXPECT_NE(before.get(), after.get());
    EXPECT_EQ(after->locale()->identifier(), QStringLiteral("de_DE"));
    EXPECT_EQ(KRUNumberFormatter::currentLocaleCurrencyCode(), QStringLiteral("EUR"));
    EXPECT_EQ(KRUGetCurrentLocale()->identifier(), QStringLiteral("de_DE"));
    EXPECT_EQ(KRUNumberFormatterStringFromDoubleWithFormat(1234.5, 0, QStringLiteral("#,##0.00"), true, 2, 2, true,
                                                           QString(), false),
              QStringLiteral("1.234,50"));
    const Parsed p = parse(QStringLiteral("1.234,5"));
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.value, 1234.5);
}

TEST_F(KRUNumberFormatterTest, WrongReceiverOfTheChangeIsReportedAndTheSharedOneStillGoes)
{
    Ref<KRUNumberFormatter> shared = KRUNumberFormatter::formatterForLocale(nullptr);
    Ref<KRUNumberFormatter> other = KRUNumberFormatter::create(nullptr);
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    other->numberPreferencesChanged(nullptr);
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("Registered wrong formatter for number preference change notification")));
    EXPECT_NE(KRUNumberFormatter::formatterForLocale(nullptr).get(), shared.get());
}

TEST_F(KRUNumberFormatterTest, CountsDecimalPlacesAndDigits)
{
    EXPECT_EQ(KRUNumberOfDecimalPlacesInValue(2), 0);
    EXPECT_EQ(KRUNumberOfDecimalPlacesInValue(0.125), 3);
    EXPECT_EQ(KRUNumberOfDecimalPlacesInValue(-1.5), 1);
    EXPECT_EQ(KRUNumberOfDecimalPlacesNecessaryToDisplayFullPrecisionInScientificNotation(1002), 3);
    EXPECT_EQ(KRUNumberOfDecimalPlacesNecessaryToDisplayFullPrecisionInScientificNotation(0.00012), 1);
    EXPECT_EQ(KRUNumberOfDecimalPlacesNecessaryToDisplayFullPrecisionInScientificNotation(5), 0);
    EXPECT_EQ(KRUNumberOfDecimalPlacesNecessaryToDisplayFullPrecisionInScientificNotation(12.5), 2);
    EXPECT_EQ(KRUNumberOfTrailingZerosInMantissaWhenFormattedAsScientific(1.5, 3), 2);
    EXPECT_EQ(KRUNumberOfTrailingZerosInMantissaWhenFormattedAsScientific(1.5, 0), 0);
    EXPECT_EQ(KRUNumberOfDecimalPlacesInNumericString(QStringLiteral("1,234.567"), nullptr), 3);
    EXPECT_EQ(KRUNumberOfDecimalPlacesInNumericString(QString::fromUtf8("12\xef\xbc\x8e" "5x"), nullptr), 1);
    EXPECT_EQ(KRUNumberOfDecimalPlacesInNumericString(QStringLiteral("1234"), nullptr), 0);
    EXPECT_TRUE(KRUIsGroupingSeparatorUsedInNumericString(QStringLiteral("1,234"), nullptr));
    EXPECT_FALSE(KRUIsGroupingSeparatorUsedInNumericString(QStringLiteral(",234"), nullptr));
    EXPECT_FALSE(KRUIsGroupingSeparatorUsedInNumericString(QStringLiteral("1234"), nullptr));
}

TEST_F(KRUNumberFormatterTest, SeparatorSetsAndUnescaping)
{
    EXPECT_EQ(KRUSearchCharacterSetForSeparatorCharacter(QLatin1Char(',')), QStringLiteral(",") + QChar(0xFF0C));
    EXPECT_EQ(KRUSearchCharacterSetForSeparatorCharacter(QChar(0x00A0)), QStringLiteral(" ") + QChar(0x00A0));
    EXPECT_EQ(KRUSearchCharacterSetForSeparatorCharacter(QLatin1Char('\'')), QStringLiteral("'"));
    EXPECT_EQ(KRUNumberFormatterStringByUnescapingFormatString(QStringLiteral("'Total: '0 'o''clock'''")),
              QStringLiteral("Total: 0 o'clock'"));
    EXPECT_EQ(KRUNumberFormatterStringByUnescapingFormatString(QStringLiteral("it''s")), QStringLiteral("it's"));
}

TEST_F(KRUNumberFormatterTest, NamesOfTheEnumerations)
{
    EXPECT_EQ(KRUNumberFormatterStringFromValueType(5), QStringLiteral("base"));
    EXPECT_EQ(KRUNumberFormatterStringFromValueType(9), QStringLiteral("unknown"));
    EXPECT_EQ(KRUNumberFormatterStringFromNegativeStyle(3), QStringLiteral("red and parentheses"));
    EXPECT_EQ(KRUNumberFormatterStringFromNegativeStyle(-1), QStringLiteral("unknown"));
    EXPECT_EQ(KRUNumberFormatterStringFromFractionAccuracy(-2), QStringLiteral("up to 2 digits"));
    EXPECT_EQ(KRUNumberFormatterStringFromFractionAccuracy(8), QStringLiteral("1/8"));
}
