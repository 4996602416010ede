#include "CalendarDate.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
double gmt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    const QDateTime moment(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
    return double(moment.toSecsSinceEpoch()) - Date::UnixTimeOfReferenceDate;
}
} // namespace

TEST(CalendarDateTest, WritesEscapesInItsZone)
{
    const Ref<CalendarDate> date = CalendarDate::make(gmt(2009, 3, 4, 5, 6, 7), QTimeZone(3600));
    EXPECT_EQ(date->description(), QStringLiteral("2009-03-04 06:06:07 +0100"));
    EXPECT_EQ(date->descriptionWithCalendarFormat(QStringLiteral("%a %A %b %B %e %I%p %j %w %y %% %q")),
              QStringLiteral("Wed Wednesday Mar March 4 06AM 063 3 09 % %q"));
    date->setTimeZone(QTimeZone("GMT"));
    EXPECT_EQ(date->descriptionWithCalendarFormat(QStringLiteral("%H %Z %z")), QStringLiteral("05 GMT +0000"));
}

TEST(CalendarDateTest, ReadsTextInAFormat)
{
    const Ref<CalendarDate> date =
        CalendarDate::fromString(QStringLiteral("Wed, 04 Mar 2009 05:06:07 PST"), QStringLiteral("%a, %d %b %Y %H:%M:%S %Z"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->timeIntervalSinceReferenceDate(), gmt(2009, 3, 4, 13, 6, 7));
    EXPECT_EQ(date->timeZone().offsetFromUtc(date->toQDateTime()), -8 * 3600);

    const Ref<CalendarDate> offset = CalendarDate::fromString(QStringLiteral("2009-03-04 05:06:07 -0130"));
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->timeIntervalSinceReferenceDate(), gmt(2009, 3, 4, 6, 36, 7));

    for (const char* text : {"2009-03-04 05:06:07", "2009-03-04 05:06:07 +0100 extra", "2009-13-04 05:06:07 +0100",
                             "2009-02-30 05:06:07 +0100"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(CalendarDate::fromString(QString::fromLatin1(text)));
    }
}

TEST(CalendarDateTest, DaysAndYearsOfTheCommonEra)
{
    const Ref<CalendarDate> first = CalendarDate::make(gmt(1, 1, 1), QTimeZone("GMT"));
    EXPECT_EQ(first->dayOfCommonEra(), 1);
    const Ref<CalendarDate> later = CalendarDate::make(gmt(2009, 3, 4, 23), QTimeZone("GMT"));
    const Ref<CalendarDate> east = CalendarDate::make(gmt(2009, 3, 4, 23), QTimeZone(3600));
    EXPECT_EQ(east->dayOfCommonEra(), later->dayOfCommonEra() + 1); // already the 5th there
    EXPECT_EQ(later->yearOfCommonEra(), 2009);
}

TEST(CalendarDateTest, MomentsNoCalendarHoldsHaveNoNamesOrDigits)
{
    // Not a number, the infinities and moments far beyond the years a calendar reaches.
    for (const double seconds : {double(NAN), double(INFINITY), -double(INFINITY), 1e300, -1e300, 1e17}) {
        SCOPED_TRACE(seconds);
        const Ref<CalendarDate> date = CalendarDate::make(seconds, QTimeZone("GMT"));
        EXPECT_EQ(date->descriptionWithCalendarFormat(QStringLiteral("%a|%A|%b|%B|%Y")), QStringLiteral("||||0"));
        EXPECT_EQ(date->yearOfCommonEra(), 0);
        EXPECT_EQ(Date::make(seconds)->description(), QStringLiteral(" +0000"));
    }
    // The last representable moments still have their names.
    const Ref<CalendarDate> early = CalendarDate::make(gmt(-9999, 1, 1), QTimeZone("GMT"));
    EXPECT_EQ(early->descriptionWithCalendarFormat(QStringLiteral("%a %B %Y")), QStringLiteral("Tue January -9999"));
}
