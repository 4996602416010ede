#include "KRUNumberOrDateOrDurationFormatter.h"

#include "DateTestSupport.h"
#include "KRUDuration.h"

#include "Date.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

using datetest::gmt;
using datetest::PinnedLocale;

TEST(KRUNumberOrDateOrDurationFormatterTest, ShowsEachKindOfValue)
{
    PinnedLocale locale;
    const Ref<KRUNumberOrDateOrDurationFormatter> formatter = KRUNumberOrDateOrDurationFormatter::create();
    struct Case {
        Ref<Object> value;
        const char* text;
    } cases[] = {
        {Number::fromDouble(1234.5), "1234.5"},
        {Number::fromDouble(0), "0"},
        {Number::fromDouble(-0.125), "-0.125"},
        {Number::fromDouble(1.0 / 3.0), "0.333333333"},
        {Date::make(gmt(2009, 3, 4)), "3/4/09"},
        {Date::make(gmt(2009, 3, 4, 0, 0, 1)), "3/4/09, 12:00:01\u202FAM"},
        {KRUDuration::durationWithTimeInterval(3600), "0d 1h"},
        {KRUDuration::durationWithTimeInterval(90061.5), "1d 1h 1m 1s 500ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatter->stringForObjectValue(c.value.get()), QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(formatter->stringForObjectValue(str("text").get()).isNull());
    EXPECT_TRUE(formatter->stringForObjectValue(nullptr).isNull());
}

TEST(KRUNumberOrDateOrDurationFormatterTest, NumbersFollowTheCurrentLocale)
{
    const Ref<KRUNumberOrDateOrDurationFormatter> formatter = KRUNumberOrDateOrDurationFormatter::create();
    const Ref<Number> number = Number::fromDouble(1234.5);
    {
        PinnedLocale locale("en_US");
        EXPECT_EQ(formatter->stringForObjectValue(number.get()), QStringLiteral("1234.5"));
    }
    PinnedLocale locale("de_DE");
    EXPECT_EQ(formatter->stringForObjectValue(number.get()), QStringLiteral("1234,5"));
}

TEST(KRUNumberOrDateOrDurationFormatterTest, ReadsADateANumberOrADuration)
{
    PinnedLocale locale;
    const Ref<KRUNumberOrDateOrDurationFormatter> formatter = KRUNumberOrDateOrDurationFormatter::create();
    Ref<Object> value;
    ASSERT_TRUE(formatter->getObjectValue(&value, QStringLiteral("3/4/2009"), nullptr));
    ASSERT_TRUE(objectCast<Date>(value));
    EXPECT_EQ(objectCast<Date>(value)->timeIntervalSinceReferenceDate(), gmt(2009, 3, 4));

    ASSERT_TRUE(formatter->getObjectValue(&value, QStringLiteral("1,234.5"), nullptr));
    ASSERT_TRUE(objectCast<Number>(value));
    EXPECT_EQ(objectCast<Number>(value)->doubleValue(), 1234.5);

    ASSERT_TRUE(formatter->getObjectValue(&value, QStringLiteral("2h 5m"), nullptr));
    ASSERT_TRUE(objectCast<KRUDuration>(value));
    EXPECT_EQ(objectCast<KRUDuration>(value)->timeInterval(), 7500);

    EXPECT_TRUE(formatter->getObjectValue(nullptr, QStringLiteral("12%"), nullptr));

    QString error;
    EXPECT_FALSE(formatter->getObjectValue(&value, QStringLiteral("soon"), &error));
    EXPECT_EQ(error, QStringLiteral("Failed to parse a number, date, or duration!"));
}
