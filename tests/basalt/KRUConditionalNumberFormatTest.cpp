#include "KRUConditionalNumberFormat.h"
#include "KRUNumberFormat.h"
#include "KRUPair.h"

#include "Array.h"
#include "Locale.h"
#include "Number.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class KRUConditionalNumberFormatTest : public ::testing::Test {
protected:
    void SetUp() override { Locale::setCurrent(Locale::make(QStringLiteral("en_US"))); }
};

Ref<KRUPair> condition(std::int32_t type, double threshold)
{
    return KRUPair::make(Number::fromInt(type), Number::fromDouble(threshold));
}

Ref<KRUNumberFormat> decimal(std::uint16_t places, std::int32_t negativeStyle = 0)
{
    return KRUNumberFormat::create(0, QString(), places, QString(), false, negativeStyle, true, -1);
}

Ref<KRUConditionalNumberFormat> conditional(std::vector<Ref<Object>> conditions, std::vector<Ref<Object>> formats,
                                            Ref<KRUNumberFormat> defaultFormat)
{
    return KRUConditionalNumberFormat::create(Array::make(std::move(conditions)).get(),
                                              Array::make(std::move(formats)).get(), std::move(defaultFormat),
                                              QStringLiteral("Mixed"));
}

} // namespace

TEST_F(KRUConditionalNumberFormatTest, ChoosesByValueAndDropsTheMinusOfConditionFormats)
{
    Ref<KRUConditionalNumberFormat> format = conditional({condition(1, 0)}, {decimal(1, 2)}, decimal(0));
    EXPECT_EQ(format->stringFromDouble(-5), QStringLiteral("(5.0)"));
    EXPECT_EQ(format->stringFromDouble(5), QStringLiteral("5"));
    EXPECT_EQ(format->stringFromDouble(0), QStringLiteral("0"));
    EXPECT_TRUE(format->requiresParensToBeReplacedWithSpacesForDouble(-1) == false);

    // A condition format with the minus style still writes no minus sign: the condition tells.
    Ref<KRUConditionalNumberFormat> minus = conditional({condition(1, -10)}, {decimal(0)}, decimal(0));
    EXPECT_EQ(minus->stringFromDouble(-20), QStringLiteral("20"));
    EXPECT_EQ(minus->stringFromDouble(-5), QStringLiteral("-5"));
}

TEST_F(KRUConditionalNumberFormatTest, EveryComparisonAndTheFirstThatHoldsWins)
{
    struct Case {
        std::int32_t type;
        double threshold;
        double value;
        bool holds;
    };
    const Case cases[] = {
        {0, 0.1, 0.1, true},      {0, 0.1, 0.30000000000000004 - 0.2, false},
        {1, 2, 1.9, true},        {1, 2, 2, false},
        {2, 2, 2, true},          {2, 2, 2.1, false},
        {3, 2, 2.1, true},        {3, 2, 2, false},
        {4, 2, 2, true},          {4, 2, 1.9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.threshold << " " << c.value);
        Ref<KRUConditionalNumberFormat> format = conditional({condition(c.type, c.threshold)}, {decimal(3)}, decimal(0));
        bool suppress = true;
        EXPECT_EQ(format->p_formatByEvaluatingConditionsWithDouble(c.value, &suppress) != format->defaultFormat(),
                  c.holds);
    }
    Ref<KRUNumberFormat> first = decimal(1);
    Ref<KRUConditionalNumberFormat> both = conditional({condition(0, 0), condition(4, 0)}, {first, decimal(2)}, decimal(0));
    EXPECT_EQ(both->p_formatByEvaluatingConditionsWithDouble(0, nullptr), first.get());
    EXPECT_EQ(both->stringFromDouble(0), QStringLiteral("0.0"));
    EXPECT_EQ(both->stringFromDouble(3), QStringLiteral("3.00"));
    EXPECT_EQ(both->stringFromDouble(-3), QStringLiteral("-3"));
}

TEST_F(KRUConditionalNumberFormatTest, DescribesItselfThroughTheDefaultFormat)
{
    Ref<KRUNumberFormat> defaultFormat =
        KRUNumberFormat::create(1, QString(), 2, QStringLiteral("EUR"), true, 0, true, -1);
    Ref<KRUConditionalNumberFormat> format = conditional({condition(3, 100)}, {decimal(0)}, defaultFormat);
    EXPECT_TRUE(format->isCustom());
    EXPECT_FALSE(format->isTextFormat());
    EXPECT_FALSE(format->canFormatText());
    EXPECT_EQ(format->valueType(), 1);
    EXPECT_EQ(format->currencyCode(), QStringLiteral("EUR"));
    EXPECT_TRUE(format->usesTabs());
    EXPECT_EQ(format->conditionCount(), 1);
    EXPECT_EQ(format->formatName(), QStringLiteral("Mixed"));

    Ref<KRUNumberFormatting> same = format->numberFormatBySettingDecimalPlaces(5);
    EXPECT_NE(same.get(), format.get());
    EXPECT_TRUE(same->isEqual(format.get()));
    EXPECT_EQ(same->hash(), format->hash());
    Ref<KRUNumberFormatting> plain = format->numberFormatBySettingValueType(0);
    EXPECT_TRUE(objectCast<KRUNumberFormat>(plain));
    EXPECT_EQ(plain->valueType(), 0);
    EXPECT_FALSE(format->isEqual(conditional({condition(3, 101)}, {decimal(0)}, defaultFormat).get()));
    EXPECT_TRUE(format->description().startsWith(QStringLiteral("KRUConditionalNumberFormat[0x")));

    testsupport::CapturedLog log;
    EXPECT_TRUE(format->customNumberFormatTokens().isEmpty());
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("Asked conditional number format for custom format tokens! Returning the tokens of the default format!")));
}

TEST_F(KRUConditionalNumberFormatTest, BrokenSetUpIsReportedAndFormattingGoesOn)
{
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    Ref<KRUConditionalNumberFormat> uneven = conditional({condition(9, 0), condition(1, 0)}, {decimal(1)}, decimal(0));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("conditions and formats must contain parallel data!")));
    // The unknown condition type is reported and skipped.
    EXPECT_EQ(uneven->stringFromDouble(-2), QStringLiteral("-2"));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Unexpected condition type in conditional number format!")));

    Ref<KRUConditionalNumberFormat> noDefault = conditional({}, {}, nullptr);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("must supply a default format!")));
    EXPECT_TRUE(noDefault->stringFromDouble(1).isNull());
    EXPECT_EQ(noDefault->valueType(), 0);
}
