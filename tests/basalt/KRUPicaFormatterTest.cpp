#include "KRUPicaFormatter.h"

#include "DateTestSupport.h"

#include "AttributedString.h"
#include "Dictionary.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KRUPicaFormatterTest, ShowsPicasAndPoints)
{
    const Ref<KRUPicaFormatter> formatter = KRUPicaFormatter::create(QStringLiteral("p"));
    struct Case {
        double picas;
        const char* text;
    } cases[] = {
        {1.5, "1p6"}, {2, "2p0"}, {0.99, "1p0"}, {2.5, "2p6"}, {0, "0p0"}, {-1.5, "-1p6"}, {11.96, "12p0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatter->stringForObjectValue(Number::fromDouble(c.picas).get()), QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(formatter->stringForObjectValue(str("1p6").get()).isNull());
    // Values with no whole number of picas give nothing; floats beyond every integer type still
    // show their picas.
    for (const double picas : {double(NAN), double(INFINITY), -double(INFINITY)}) {
        SCOPED_TRACE(picas);
        EXPECT_TRUE(formatter->stringForObjectValue(Number::fromDouble(picas).get()).isNull());
    }
    EXPECT_EQ(formatter->stringForObjectValue(Number::fromFloat(-0.25f).get()), QStringLiteral("0p3"));
    EXPECT_EQ(formatter->stringForObjectValue(Number::fromFloat(1e20f).get()), QStringLiteral("100000002004087734272p0"));
    EXPECT_EQ(formatter->stringForObjectValue(Number::fromFloat(-1e20f).get()), QStringLiteral("-100000002004087734272p0"));
    EXPECT_FALSE(formatter->attributedStringForObjectValue(nullptr, nullptr));

    const Ref<Dictionary> attributes = Dictionary::make({{str("NSColor"), str("red")}});
    const Ref<AttributedString> styled =
        formatter->attributedStringForObjectValue(Number::fromDouble(1.5).get(), attributes.get());
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->string(), QStringLiteral("1p6"));
    EXPECT_TRUE(styled->attributesAtIndex(0)->isEqual(attributes.get()));
}

TEST(KRUPicaFormatterTest, ReadsPicasAndPoints)
{
    const Ref<KRUPicaFormatter> formatter = KRUPicaFormatter::create(QStringLiteral("p"));
    struct Case {
        const char* text;
        double picas;
    } cases[] = {
        {"1p6", 1.5}, {"1p", 1}, {"p6", 0.5}, {"2", 2}, {" 3 p 3 ", 3.25}, {"1p-6", 1.5}, {"0.5p", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ref<Object> value;
        QString error;
        ASSERT_TRUE(formatter->getObjectValue(&value, QString::fromUtf8(c.text), &error));
        const Ref<DecimalNumber> number = objectCast<DecimalNumber>(value);
        ASSERT_TRUE(number);
        EXPECT_EQ(number->doubleValue(), c.picas);
    }
    Ref<Object> value = str("before");
    EXPECT_TRUE(formatter->getObjectValue(&value, QString(), nullptr));
    EXPECT_FALSE(value);

    QString error;
    EXPECT_FALSE(formatter->getObjectValue(&value, QStringLiteral("1x6"), &error));
    EXPECT_EQ(error, QStringLiteral("Couldn\u2019t convert to picas"));
    EXPECT_FALSE(formatter->getObjectValue(nullptr, QStringLiteral("1p6p"), nullptr));
}

TEST(KRUPicaFormatterTest, LimitsReportButHandBackTheValue)
{
    const Ref<KRUPicaFormatter> formatter = KRUPicaFormatter::create(QStringLiteral("p"));
    formatter->setMinimum(Number::fromDouble(1).get());
    formatter->setMaximum(Number::fromDouble(10).get());
    Ref<Object> value;
    QString error;
    EXPECT_FALSE(formatter->getObjectValue(&value, QStringLiteral("0p6"), &error));
    EXPECT_EQ(error, QStringLiteral("Fell short of minimum"));
    ASSERT_TRUE(value);
    EXPECT_EQ(objectCast<Number>(value)->doubleValue(), 0.5);
    EXPECT_FALSE(formatter->getObjectValue(&value, QStringLiteral("10p1"), &error));
    EXPECT_EQ(error, QStringLiteral("Maximum exceeded"));
    EXPECT_TRUE(formatter->getObjectValue(&value, QStringLiteral("10p"), &error));

    formatter->setMaximum(nullptr);
    EXPECT_FALSE(formatter->maximum());
    EXPECT_TRUE(formatter->getObjectValue(&value, QStringLiteral("100"), &error));
}

TEST(KRUPicaFormatterTest, CopiesCompareBySeparatorAndLimits)
{
    const Ref<KRUPicaFormatter> formatter = KRUPicaFormatter::create(QStringLiteral("p"));
    formatter->setMinimum(Number::fromDouble(1).get());
    const Ref<KRUPicaFormatter> copy = objectCast<KRUPicaFormatter>(formatter->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), formatter.get());
    EXPECT_TRUE(copy->isEqual(formatter.get()));
    EXPECT_EQ(copy->minimum()->doubleValue(), 1.0);
    copy->setMinimum(nullptr);
    EXPECT_FALSE(copy->isEqual(formatter.get()));
    EXPECT_FALSE(KRUPicaFormatter::create(QStringLiteral(" pi "))->isEqual(KRUPicaFormatter::create(QStringLiteral("p")).get()));
    EXPECT_TRUE(KRUPicaFormatter::create(QStringLiteral("p"))->isEqual(KRUPicaFormatter::create(QStringLiteral("p")).get()));
}
