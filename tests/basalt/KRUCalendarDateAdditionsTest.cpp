#include "KRUCalendarDateAdditions.h"

#include "DateTestSupport.h"
#include "KRUDateAdditions.h"

#include <QDateTime>

#include <gtest/gtest.h>

using datetest::gmt;

namespace {
int offsetOf(const CalendarDate& date)
{
    return date.timeZone().offsetFromUtc(date.toQDateTime());
}
} // namespace

TEST(KRUCalendarDateAdditionsTest, WritesRFC1123AndISO8601)
{
    const Ref<Date> moment = Date::make(gmt(2009, 3, 4, 5, 6, 7));
    EXPECT_EQ(rfc1123DateWithDate(*moment)->description(), QStringLiteral("Wed, 04 Mar 2009 05:06:07 GMT"));
    const Ref<CalendarDate> iso = iso8601DateWithDate(*moment);
    iso->setTimeZone(QTimeZone(-5 * 3600));
    EXPECT_EQ(iso->description(), QStringLiteral("2009-03-04T00:06:07-0500"));
    EXPECT_EQ(rfc1123Date()->calendarFormat(), rfc1123FormatString());
    EXPECT_EQ(iso8601Date()->calendarFormat(), iso8601FormatString());
}

TEST(KRUCalendarDateAdditionsTest, ReadsISO8601Leniently)
{
    struct Case {
        const char* text;
        double moment;
        int offset; // of the zone the result shows in
    } cases[] = {
        {"2009-03-04T05:06:07+0100", gmt(2009, 3, 4, 4, 6, 7), 3600},   // as read
        {"2009-03-04T05:06:07 -0200", gmt(2009, 3, 4, 7, 6, 7), -7200}, // keeps its zone
        {"Wed, 04 Mar 2009 05:06:07 GMT", gmt(2009, 3, 4, 5, 6, 7), 0},
        {"Wednesday, 04-Mar-09 05:06:07 GMT", gmt(2009, 3, 4, 5, 6, 7), 0},
        {"2009-03-04 05:06:07 +0000", gmt(2009, 3, 4, 5, 6, 7), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Ref<CalendarDate> date = iso8601DateWithString(QString::fromLatin1(c.text));
        ASSERT_TRUE(date);
        EXPECT_EQ(date->timeIntervalSinceReferenceDate(), c.moment);
        EXPECT_EQ(offsetOf(*date), c.offset);
        EXPECT_EQ(date->calendarFormat(), iso8601FormatString());
    }
    EXPECT_FALSE(iso8601DateWithString(QStringLiteral("yesterday")));
}

TEST(KRUCalendarDateAdditionsTest, ReadsRFC1123IntoGMT)
{
    for (const char* text : {"Wed, 04 Mar 2009 05:06:07 GMT", "Wed, 04 Mar 2009 00:06:07 EST", "2009-03-04T06:06:07+0100",
                             "2009-03-04T05:06:07 +0000"}) {
        SCOPED_TRACE(text);
        const Ref<CalendarDate> date = rfc1123DateWithString(QString::fromLatin1(text));
        ASSERT_TRUE(date);
        EXPECT_EQ(date->timeIntervalSinceReferenceDate(), gmt(2009, 3, 4, 5, 6, 7));
        EXPECT_EQ(date->description(), QStringLiteral("Wed, 04 Mar 2009 05:06:07 GMT"));
    }
    EXPECT_FALSE(rfc1123DateWithString(QStringLiteral("Wed, 04 Mar 2009")));
}

TEST(KRUCalendarDateAdditionsTest, ShortDateTimeNames)
{
    struct Names {
        QString today, yesterday, thisWeek, pastYear, future;
        bool futureIsThisYear;
    };
    const Names names = datetest::onOneDay([] {
        const Ref<CalendarDate> now = CalendarDate::now();
        const auto daysAgo = [&](int days) {
            return CalendarDate::make(now->timeIntervalSinceReferenceDate() - days * 86400.0);
        };
        const Ref<CalendarDate> future = daysAgo(-2);
        return Names{shortDateTimeFormatName(*now), shortDateTimeFormatName(*daysAgo(1)),
            shortDateTimeFormatName(*daysAgo(6)), shortDateTimeFormatName(*daysAgo(800)),
            shortDateTimeFormatName(*future), future->yearOfCommonEra() == now->yearOfCommonEra()};
    }).second;
    EXPECT_EQ(names.today, QStringLiteral("TodayFmt"));
    EXPECT_EQ(names.yesterday, QStringLiteral("YesterdayFmt"));
    EXPECT_EQ(names.thisWeek, QStringLiteral("ThisWeekFmt"));
    EXPECT_EQ(names.pastYear, QStringLiteral("PastYearFmt"));
    EXPECT_EQ(names.future, names.futureIsThisYear ? QStringLiteral("ThisYearFmt") : QStringLiteral("PastYearFmt"));
}

TEST(KRUCalendarDateAdditionsTest, ShortDateTimeText)
{
    datetest::PinnedLocale locale;
    // Noon in the user's zone, so that the day is the 4th wherever the test runs.
    const QDateTime noon(QDate(2009, 3, 4), QTime(12, 0));
    const Ref<CalendarDate> old = CalendarDate::make(double(noon.toSecsSinceEpoch()) - Date::UnixTimeOfReferenceDate);
    EXPECT_EQ(shortDateTimeFormatString(*old), QStringLiteral("MMM d, yyyy"));
    EXPECT_EQ(shortDateTimeString(*old), QStringLiteral("Mar 4, 2009"));
    EXPECT_TRUE(datetest::onOneDay([] { return shortDateTimeString(*CalendarDate::now()); })
                    .second.startsWith(QStringLiteral("Today ")));
    EXPECT_EQ(dateStringWithCFFormat(*old, QStringLiteral("yyyy"), QStringLiteral("en_US"), 0, 0), QStringLiteral("2009"));
}

TEST(KRUCalendarDateAdditionsTest, GregorianCalendarStartsOnItsFirstDay)
{
    EXPECT_FALSE(isValidGregorianDate(*Date::make(gmt(1582, 10, 14, 23, 59, 59))));
    EXPECT_TRUE(isValidGregorianDate(*Date::make(gmt(1582, 10, 15))));
    EXPECT_TRUE(isValidGregorianDate(*Date::make(gmt(1582, 10, 15, 23, 59, 59))));
    EXPECT_TRUE(isValidGregorianDate(*Date::make(0)));
}
