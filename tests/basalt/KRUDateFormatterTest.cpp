#include "KRUDateFormatter.h"

#include "DateTestSupport.h"
#include "KRUDateFormat.h"
#include "PlatformLocale.h"
#include "TestSupport.h"

#include "Date.h"
#include "Array.h"
#include "Dictionary.h"
#include "Exception.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

double datetest::gmt(int year, int month, int day, int hour, int minute, double second)
{
    const QDateTime moment(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
    return double(moment.toSecsSinceEpoch()) - Date::UnixTimeOfReferenceDate + second;
}

using datetest::gmt;
using datetest::PinnedLocale;

namespace {
[[maybe_unused]] ::testing::Environment* const sPinnedTimeZone =
    ::testing::AddGlobalTestEnvironment(new datetest::PinnedTimeZoneEnvironment);
} // namespace

TEST(KRUDateFormatterTest, TestsRunInAZoneThatIsNotGMT)
{
    EXPECT_EQ(platformlocale::defaultTimeZoneIdentifier(), QString::fromLatin1(datetest::PinnedTimeZoneEnvironment::kZone));
    EXPECT_NE(QDateTime(QDate(2009, 1, 1), QTime(12, 0)).offsetFromUtc(), 0);
}

TEST(KRUDateFormatterTest, FormatsPatternsInGMT)
{
    PinnedLocale locale;
    const Ref<Date> date = Date::make(gmt(2009, 3, 4, 5, 6, 7));
    EXPECT_EQ(KRUDateFormatterStringFromDateWithFormat(date.get(), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              QStringLiteral("2009-03-04 05:06:07"));
    EXPECT_EQ(KRUDateFormatterStringFromDateWithFormat(date.get(), QStringLiteral("EEEE, MMMM d, yyyy")),
              QStringLiteral("Wednesday, March 4, 2009"));
    // The cached formatter answers the same the second time.
    EXPECT_EQ(KRUDateFormatterStringFromDateWithFormat(date.get(), QStringLiteral("EEEE, MMMM d, yyyy")),
              QStringLiteral("Wednesday, March 4, 2009"));
    EXPECT_EQ(KRUDateFormatter::fullDateString(date.get()),
              QStringLiteral("Wednesday, March 4, 2009 at 5:06:07\u202FAM Greenwich Mean Time"));
    EXPECT_TRUE(KRUDateFormatter::fullDateString(nullptr).isNull());
}

TEST(KRUDateFormatterTest, SharedFormatterFollowsTheCurrentLocale)
{
    const Ref<Date> date = Date::make(gmt(2009, 3, 4));
    {
        PinnedLocale locale("de_DE");
        EXPECT_EQ(KRUDateFormatterStringFromDateWithFormat(date.get(), QStringLiteral("MMMM")), QStringLiteral("März"));
    }
    PinnedLocale locale("en_US");
    EXPECT_EQ(KRUDateFormatterStringFromDateWithFormat(date.get(), QStringLiteral("MMMM")), QStringLiteral("March"));
}

TEST(KRUDateFormatterTest, ForcesTheGregorianCalendar)
{
    {
        PinnedLocale locale("th_TH");
        EXPECT_EQ(KRUCopyCurrentLocaleWithGregorianCalendar()->identifier(), QStringLiteral("th_TH@calendar=gregorian"));
        EXPECT_EQ(KRUDateFormatterStringFromDateWithFormat(Date::make(gmt(2009, 3, 4)).get(), QStringLiteral("yyyy")),
                  QStringLiteral("2009"));
    }
    PinnedLocale locale("en_US");
    EXPECT_EQ(KRUCopyCurrentLocaleWithGregorianCalendar()->identifier(), QStringLiteral("en_US"));
}

TEST(KRUDateFormatterTest, StylePatternsOfTheLocale)
{
    PinnedLocale locale;
    EXPECT_EQ(KRUDateFormatterCopyFormatStringForDateAndTimeStyles(KRUDateFormatterShortStyle, KRUDateFormatterNoStyle),
              QStringLiteral("M/d/yy"));
    EXPECT_EQ(KRUDateFormatterCopyFormatStringForDateAndTimeStyles(KRUDateFormatterNoStyle, KRUDateFormatterShortStyle),
              QStringLiteral("h:mm\u202Fa"));
    EXPECT_EQ(KRUDateFormatter::appropriateOutputFormatStringForInputFormatString(QStringLiteral("HH:mm")),
              QStringLiteral("h:mm\u202Fa"));
    EXPECT_EQ(KRUDateFormatter::appropriateOutputFormatStringForInputFormatString(QStringLiteral("M/d/yy")),
              QStringLiteral("MMM d, y"));
    EXPECT_EQ(KRUDateFormatter::appropriateOutputFormatStringForInputFormatString(QStringLiteral("M/d/yy H:mm")),
              QStringLiteral("MMM d, y h:mm\u202Fa"));

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_TRUE(KRUDateFormatter::appropriateOutputFormatStringForInputFormatString(QStringLiteral("'at'")).isNull());
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("this should never be reached")));
}

TEST(KRUDateFormatterTest, SupportedFormatsAddTheStylesOnce)
{
    PinnedLocale locale;
    const QStringList dates = KRUDateFormatter::supportedDateFormats();
    EXPECT_EQ(dates.first(), QStringLiteral("M/d/yy"));
    EXPECT_EQ(dates.count(QStringLiteral("M/d/yy")), 1); // the short style is in the list already
    EXPECT_TRUE(dates.contains(QStringLiteral("MMM d, y")));
    EXPECT_EQ(dates.last(), QStringLiteral("EEEE, MMMM d, y"));

    const QStringList times = KRUDateFormatter::supportedTimeFormats();
    EXPECT_EQ(times.count(QStringLiteral("h:mm\u202Fa")), 1);
    EXPECT_EQ(times.last(), QStringLiteral("h:mm:ss\u202Fa"));
    EXPECT_TRUE(times.contains(QStringLiteral("HH:mm")));
}

TEST(KRUDateFormatterTest, SplitsDateAndTimePortions)
{
    struct Case {
        const char* pattern;
        const char* date;
        const char* time;
    } cases[] = {
        {"M/d/yy h:mm a", "M/d/yy", "h:mm a"},
        {"MMM d, yyyy", "MMM d, yyyy", ""},
        {"HH:mm:ss", "", "HH:mm:ss"},
        {" d.M.yyyy \n", "d.M.yyyy", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(KRUDateFormatter::datePortionOfDateTimeFormatString(pattern), QString::fromUtf8(c.date));
        EXPECT_EQ(KRUDateFormatter::timePortionOfDateTimeFormatString(pattern), QString::fromUtf8(c.time));
    }
    EXPECT_FALSE(KRUDateFormatter::timePortionOfDateTimeFormatString(QStringLiteral("yyyy")).isNull());
}

TEST(KRUDateFormatterTest, GregorianUnitsOfPatterns)
{
    struct Case {
        const char* pattern;
        unsigned units;
    } cases[] = {
        {"HH:mm", KRUGregorianUnitsHours | KRUGregorianUnitsMinutes},
        {"MM/yyyy", KRUGregorianUnitsMonths | KRUGregorianUnitsYears},
        {"h 'da'", KRUGregorianUnitsHours | KRUGregorianUnitsDays}, // quoted letters count
        {"K:mm:ss", KRUGregorianUnitsHours | KRUGregorianUnitsMinutes | KRUGregorianUnitsSeconds},
        {"EEE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(KRUGregorianUnitsPresentInFormatString(QString::fromUtf8(c.pattern)), c.units);
    }
}

TEST(KRUDateFormatterTest, FillsFieldsThePatternDidNotShow)
{
    // A month and year: the first of the month at midnight.
    const Ref<Date> march = KRUCreateDateWithGregorianUnitsSetToDefaultValue(
        Date::make(gmt(2009, 3, 17, 13, 14, 15)).get(), QStringLiteral("MM/yyyy"));
    EXPECT_EQ(march->timeIntervalSinceReferenceDate(), gmt(2009, 3, 1));

    // A time only: today's date in the user's zone, seconds 0.
    // Seconds keep their fraction when the pattern shows them; a missing year is this year.
    const auto [today, filled] = datetest::onOneDay([] {
        return std::pair{KRUCreateDateWithGregorianUnitsSetToDefaultValue(
                             Date::make(gmt(1970, 1, 1, 13, 45, 30.5)).get(), QStringLiteral("HH:mm")),
            KRUCreateDateWithGregorianUnitsSetToDefaultValue(
                Date::make(gmt(1970, 7, 4, 1, 2, 3.25)).get(), QStringLiteral("M/d H:mm:ss"))};
    });
    EXPECT_EQ(filled.first->timeIntervalSinceReferenceDate(), gmt(today.year(), today.month(), today.day(), 13, 45));
    EXPECT_EQ(filled.second->timeIntervalSinceReferenceDate(), gmt(today.year(), 7, 4, 1, 2, 3.25));
}

TEST(KRUDateFormatterTest, ComponentOrderingOfLocales)
{
    EXPECT_EQ(KRUDateComponentOrderingForLocale(QStringLiteral("en_US")), KRUDateComponentOrderingMonthDayYear);
    EXPECT_EQ(KRUDateComponentOrderingForLocale(QStringLiteral("en_GB")), KRUDateComponentOrderingDayMonthYear);
    EXPECT_EQ(KRUDateComponentOrderingForLocale(QStringLiteral("de_DE")), KRUDateComponentOrderingDayMonthYear);
    EXPECT_EQ(KRUDateComponentOrderingForLocale(QStringLiteral("ja_JP")), KRUDateComponentOrderingYearMonthDay);
    PinnedLocale locale("en_US");
    EXPECT_EQ(KRUDateComponentOrderingForCurrentLocale(), KRUDateComponentOrderingMonthDayYear);
}

TEST(KRUDateFormatterTest, FormatInformationFallsBackByOrdering)
{
    const QStringList us = KRUCreateArrayOfDateFormatStringsForLocale(Locale::make(QStringLiteral("en_US")).get());
    EXPECT_EQ(us.first(), QStringLiteral("M/d/yy"));
    // No list of its own: the day-month-year fallback.
    const QStringList german = KRUCreateArrayOfDateFormatStringsForLocale(Locale::make(QStringLiteral("de_DE@calendar=gregorian")).get());
    EXPECT_TRUE(german.contains(QStringLiteral("d.M.yyyy")));
    EXPECT_FALSE(KRUCreateArrayOfTimeFormatStringsForLocale(Locale::make(QStringLiteral("ja_JP")).get()).isEmpty());
    const Ref<Dictionary> info = KRUDateFormatterCopyDateTimeFormatInfoDictionaryForLocale(Locale::make(QStringLiteral("en-us")).get());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->arrayForKey(KRUDateFormatterDateTimeFormatInfoDisplayedTimeFormats));
}

TEST(KRUDateFormatterTest, ISO8601Text)
{
    const Ref<Date> date = Date::make(gmt(2009, 3, 4, 5, 6, 7));
    EXPECT_EQ(KRUDateFormatterCreateStringFromDateWithISO8601Format(date.get()), QStringLiteral("2009-03-04T05:06:07+0000"));

    const Ref<Date> parsed = KRUDateFormatterCreateDateFromStringWithISO8601Format(QStringLiteral("2009-03-04T05:06:07+0100"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->timeIntervalSinceReferenceDate(), gmt(2009, 3, 4, 4, 6, 7));
    EXPECT_FALSE(KRUDateFormatterCreateDateFromStringWithISO8601Format(QStringLiteral("2009-03-04T05:06:07+0100x")));
    EXPECT_FALSE(KRUDateFormatterCreateDateFromStringWithISO8601Format(QStringLiteral("2009-03-04")));
}

TEST(KRUDateFormatterTest, DateFormatModel)
{
    const Ref<KRUDateFormat> plain = KRUDateFormat::formatWithFormat(QStringLiteral("M/d/yy"));
    const Ref<KRUDateFormat> same = KRUDateFormat::formatWithFormat(QStringLiteral("M/d/yy"));
    const Ref<KRUDateFormat> named = KRUDateFormat::formatWithFormat(QStringLiteral("M/d/yy"), QStringLiteral("Short"));
    EXPECT_TRUE(plain->isEqual(same.get()));
    EXPECT_EQ(plain->hash(), same->hash());
    EXPECT_FALSE(plain->isEqual(named.get()));
    EXPECT_FALSE(named->isEqual(plain.get()));

    const Ref<KRUDateFormat> copy = objectCast<KRUDateFormat>(named->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), named.get());
    EXPECT_TRUE(copy->isEqual(named.get()));
    copy->setFormatName(QStringLiteral("Other"));
    EXPECT_FALSE(copy->isEqual(named.get()));
    EXPECT_TRUE(named->description().startsWith(QStringLiteral("KRTDateFormat[0x")));
    EXPECT_TRUE(named->description().endsWith(QStringLiteral("]: Format String: M/d/yy Name: Short")));
}
