#include "KRUDurationFormatter.h"

#include "DateTestSupport.h"
#include "KRUDuration.h"
#include "KRUDurationFormat.h"
#include "KRUPair.h"
#include "TestSupport.h"

#include "Array.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

#include <limits>

using datetest::PinnedLocale;

TEST(KRUDurationFormatterTest, FormatsSpansWithPatterns)
{
    PinnedLocale locale;
    struct Case {
        double seconds;
        const char* format;
        const char* text;
    } cases[] = {
        {5025, "h:mm:ss", "1:23:45"},
        {86400 - 0.4, "h:mm:ss", "24:00:00"}, // rounding carries into hours, which have no limit
        {90, "mmmm", "2 minutes"},            // 1 minute 30 rounds up
        {89, "mmmm", "1 minute"},
        {1, "ssss", "1 second"},
        {0, "ssss", "0 seconds"},
        {-61, "m:ss", "-1:01"},
        {1.25, "s.f", "1.250"},
        {1.25, "s.fff", "1.250ms"},
        {7200, "h 'h'", "2 h"},
        {7200, "h 'it''s' ''", "2 it's '"},
        {3 * 604800 + 2 * 86400 + 3600 + 60 + 1, "www ddd hhh mmm sss", "3w 2d 1h 1m 1s"},
        {90061.5, "dddd hhhh mmmm ssss ffff", "1 day 1 hour 1 minute 1 second 500 milliseconds"},
        {59.9996, "m:ss.f", "1:00.000"}, // milliseconds carry into seconds and on into minutes
        {3 * 86400, "hh:mm", "72:00"},
        {1.5, "mm:ss", "00:02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(KRUDurationFormatterStringFromTimeIntervalWithFormat(c.seconds, QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.text));
    }
}

TEST(KRUDurationFormatterTest, ReportsPatternsWithoutOrWithTooManyPlaceholders)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(KRUDurationFormatterStringFromTimeIntervalWithFormat(5, QStringLiteral("'hours'")), QStringLiteral("hours"));
    EXPECT_EQ(KRUDurationFormatterStringFromTimeIntervalWithFormat(0, QStringLiteral("s s s s s s s")),
              QStringLiteral("0 0 0 0 0 0 "));
    const QString messages = log.messages().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("Unknown minimum unit!")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Too many placeholders in duration format string!")));
}

TEST(KRUDurationFormatterTest, ParsesTypedDurations)
{
    PinnedLocale locale;
    struct Case {
        const char* text;
        unsigned startUnit;
        double seconds;
        unsigned units;
        int style;
    } cases[] = {
        {"1:30", 0, 90, KRUDurationUnitMinutes | KRUDurationUnitSeconds, KRUDurationStyleCompact},
        {"1:30:00", 0, 5400, KRUDurationUnitHours | KRUDurationUnitMinutes | KRUDurationUnitSeconds, KRUDurationStyleCompact},
        {"1:30", KRUDurationUnitHours, 5400, KRUDurationUnitHours | KRUDurationUnitMinutes, KRUDurationStyleCompact},
        {"1:30:00:00", KRUDurationUnitHours, 86400 + 30 * 3600, // too many fields for hours: the count decides
         KRUDurationUnitDays | KRUDurationUnitHours | KRUDurationUnitMinutes | KRUDurationUnitSeconds, KRUDurationStyleCompact},
        {"1:30.5", 0, 90.5, KRUDurationUnitMinutes | KRUDurationUnitSeconds | KRUDurationUnitMilliseconds, KRUDurationStyleCompact},
        {"0:01.25", 0, 1.25, KRUDurationUnitMinutes | KRUDurationUnitSeconds | KRUDurationUnitMilliseconds, KRUDurationStyleCompact},
        {"1 : 30", 0, 90, KRUDurationUnitMinutes | KRUDurationUnitSeconds, KRUDurationStyleCompact},
        {"-1:01", 0, -61, KRUDurationUnitMinutes | KRUDurationUnitSeconds, KRUDurationStyleCompact},
        {"2 hours 5 min", 0, 7500, KRUDurationUnitHours | KRUDurationUnitMinutes, KRUDurationStyleLong},
        {"2h5m", 0, 7500, KRUDurationUnitHours | KRUDurationUnitMinutes, KRUDurationStyleShort},
        {"1.5 h", 0, 5400, KRUDurationUnitHours, KRUDurationStyleShort},
        {"  3 wks 1 day  ", 0, 3 * 604800 + 86400, KRUDurationUnitWeeks | KRUDurationUnitDays, KRUDurationStyleShort},
        {"1 h 2 h", 0, 7200, KRUDurationUnitHours, KRUDurationStyleShort}, // the later number wins
        {"-- 2 secs", 0, -2, KRUDurationUnitSeconds, KRUDurationStyleShort},
        {"250 ms", 0, 0.25, KRUDurationUnitMilliseconds, KRUDurationStyleShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double seconds = -1;
        unsigned units = 99;
        int style = 99;
        ASSERT_TRUE(KRUDurationFormatterTimeIntervalFromStringWithCompactStyleStartUnit(
            QString::fromUtf8(c.text), &seconds, &units, &style, c.startUnit));
        EXPECT_DOUBLE_EQ(seconds, c.seconds);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(style, c.style);
    }
}

TEST(KRUDurationFormatterTest, NumbersFollowTheCurrentLocalesSeparators)
{
    double seconds = 0;
    {
        PinnedLocale locale("en_US");
        ASSERT_TRUE(KRUDurationFormatterTimeIntervalFromString(QStringLiteral("1.5 h"), &seconds, nullptr, nullptr));
        EXPECT_EQ(seconds, 5400);
    }
    // Swiss German groups with a right single quotation mark, which English does not use.
    PinnedLocale locale("de_CH");
    ASSERT_TRUE(KRUDurationFormatterTimeIntervalFromString(QString::fromUtf8("1\u2019000 s"), &seconds, nullptr, nullptr));
    EXPECT_EQ(seconds, 1000);
}

TEST(KRUDurationFormatterTest, RefusesTextThatIsNoDuration)
{
    PinnedLocale locale;
    for (const char* text : {"90", "1.5", "1:30 h", "1:30:", ":30", "2 hours 5", "2 parsecs", "h 2", "1:2:3:4:5:6",
                             "1.5:30", "1:30.5.5", "-", "1 2 h", "1:3x", "", "5 - 3", "1:30.5 min"}) {
        SCOPED_TRACE(text);
        double seconds = 42;
        EXPECT_FALSE(KRUDurationFormatterTimeIntervalFromString(QString::fromUtf8(text), &seconds, nullptr, nullptr));
        EXPECT_EQ(seconds, 42);
    }
}

TEST(KRUDurationFormatterTest, TokensOfTypedText)
{
    PinnedLocale locale;
    bool compact = false;
    const Ref<Array> tokens = KRUDurationFormatterTokensFromString(QStringLiteral("-1:30.05"), &compact);
    ASSERT_TRUE(tokens);
    EXPECT_TRUE(compact);
    ASSERT_EQ(tokens->count(), 6u);
    EXPECT_EQ(tokens->objectAtIndex(0)->description(), QStringLiteral("-"));
    const Ref<KRUPair> fraction = tokens->objectAtIndexAs<KRUPair>(5);
    ASSERT_TRUE(fraction);
    EXPECT_EQ(objectCast<Number>(fraction->first())->doubleValue(), 5.0);
    EXPECT_EQ(fraction->second()->description(), QStringLiteral("05")); // the digits keep the leading zero
    EXPECT_EQ(tokens->objectAtIndex(4)->description(), QStringLiteral("."));

    const Ref<Array> words = KRUDurationFormatterTokensFromString(QStringLiteral("2 hours"), &compact);
    ASSERT_TRUE(words);
    EXPECT_FALSE(compact);
    EXPECT_EQ(words->objectAtIndex(1)->description(), QStringLiteral("hours"));
    EXPECT_FALSE(KRUDurationFormatterTokensFromString(QStringLiteral("2 2"), nullptr));
}

TEST(KRUDurationFormatterTest, ReadsItsOwnOutputBack)
{
    PinnedLocale locale;
    for (const char* format : {"h:mm:ss", "hhh mmm sss", "hhhh mmmm ssss", "d:hh:mm:ss.f", "www ddd hhh"}) {
        SCOPED_TRACE(format);
        const double span = 694861.0 + (QString::fromUtf8(format).contains(u'f') ? 0.25 : 0.0);
        const QString text = KRUDurationFormatterStringFromTimeIntervalWithFormat(span, QString::fromUtf8(format));
        double seconds = 0;
        ASSERT_TRUE(KRUDurationFormatterTimeIntervalFromString(text, &seconds, nullptr, nullptr)) << text.toStdString();
        if (QString::fromUtf8(format).contains(u's')) {
            EXPECT_DOUBLE_EQ(seconds, span);
        }
    }
}

TEST(KRUDurationFormatterTest, PatternsForUnitSets)
{
    const unsigned hms = KRUDurationUnitHours | KRUDurationUnitMinutes | KRUDurationUnitSeconds;
    struct Case {
        unsigned units;
        int style;
        bool extend;
        const char* format;
    } cases[] = {
        {KRUDurationUnitHours, KRUDurationStyleCompact, false, "h:m:s"},
        {hms, KRUDurationStyleCompact, false, "h:mm:ss"},
        {KRUDurationUnitHours | KRUDurationUnitMinutes, KRUDurationStyleShort, false, "hhh mmm"},
        {KRUDurationUnitHours | KRUDurationUnitMinutes, KRUDurationStyleShort, true, "hhh mmm sss"},
        {KRUDurationUnitDays | KRUDurationUnitSeconds, KRUDurationStyleLong, false, "dddd hhhh mmmm ssss"},
        {hms | KRUDurationUnitMilliseconds, KRUDurationStyleCompact, false, "h:mm:ss.f"},
        {KRUDurationUnitWeeks | KRUDurationUnitMilliseconds, KRUDurationStyleShort, false, "www ddd hhh mmm sss fff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(KRUDurationFormatterFormatFromDurationUnits(c.units, c.style, c.extend), QString::fromUtf8(c.format));
    }
    unsigned units = 0;
    int style = -1;
    KRUDurationFormatterGetFormatInfo(QStringLiteral("h:mm 'd' sss"), &units, &style);
    EXPECT_EQ(units, hms);
    EXPECT_EQ(style, KRUDurationStyleShort);
    style = -1;
    KRUDurationFormatterGetFormatInfo(QStringLiteral("'no placeholders'"), &units, &style);
    EXPECT_EQ(units, 0u);
    EXPECT_EQ(style, -1);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(KRUDurationFormatterFormatFromDurationUnits(0, KRUDurationStyleLong, false), QString());
    EXPECT_EQ(KRUDurationFormatterSecondsInDurationUnit(0), -1.0);
    EXPECT_EQ(log.messages().size(), 2);
}

TEST(KRUDurationFormatterTest, UnitSetFunctions)
{
    const unsigned all = 63;
    EXPECT_EQ(KRUDurationFormatterDurationUnitsNecessaryToFullyDisplayDuration(90061.5, KRUDurationUnitDays),
              unsigned(KRUDurationUnitDays | KRUDurationUnitHours | KRUDurationUnitMinutes | KRUDurationUnitSeconds |
                       KRUDurationUnitMilliseconds));
    EXPECT_EQ(KRUDurationFormatterDurationUnitsNecessaryToFullyDisplayDuration(7200, KRUDurationUnitDays),
              unsigned(KRUDurationUnitDays | KRUDurationUnitHours));
    EXPECT_EQ(KRUDurationFormatterDurationUnitsNecessaryToFullyDisplayDuration(0, KRUDurationUnitHours),
              unsigned(KRUDurationUnitHours));
    EXPECT_EQ(KRUDurationFormatterSecondsInDurationUnit(KRUDurationUnitMinutes | KRUDurationUnitSeconds), 60.0);
    EXPECT_EQ(KRUDurationFormatterMaxDurationUnitInUnits(all), unsigned(KRUDurationUnitWeeks));
    EXPECT_EQ(KRUDurationFormatterMinDurationUnitInUnits(all), unsigned(KRUDurationUnitMilliseconds));
    EXPECT_EQ(KRUDurationFormatterMaxDurationUnitInUnits(0), 0u);
    EXPECT_EQ(KRUDurationFormatterDurationUnitCountInUnits(KRUDurationUnitDays | KRUDurationUnitSeconds), 2);
    EXPECT_EQ(KRUDurationFormatterMaxValuesForCompactStyleDurationWithMaxUnit(KRUDurationUnitHours, true), 4);
    EXPECT_EQ(KRUDurationFormatterMaxValuesForCompactStyleDurationWithMaxUnit(99, false), 5);

    int style = -1;
    EXPECT_EQ(KRUDurationFormatterDurationUnitFromString(QStringLiteral("minutes"), &style), unsigned(KRUDurationUnitMinutes));
    EXPECT_EQ(style, KRUDurationStyleLong);
    EXPECT_EQ(KRUDurationFormatterDurationUnitFromString(QStringLiteral("hrs"), &style), unsigned(KRUDurationUnitHours));
    EXPECT_EQ(style, KRUDurationStyleShort);
    EXPECT_EQ(KRUDurationFormatterDurationUnitFromString(QStringLiteral("Hours"), &style), 0u); // case matters
    EXPECT_EQ(style, KRUDurationStyleShort);
    EXPECT_EQ(KRTDurationFormatterUnitString(1, KRUDurationUnitDays, KRUDurationStyleLong), QStringLiteral("day"));
    EXPECT_EQ(KRTDurationFormatterUnitString(1.5, KRUDurationUnitDays, KRUDurationStyleLong), QStringLiteral("days"));
    EXPECT_EQ(KRTDurationFormatterUnitString(2, KRUDurationUnitMilliseconds, KRUDurationStyleShort), QStringLiteral("ms"));
    EXPECT_EQ(KRTDurationFormatterUnitString(2, KRUDurationUnitHours, KRUDurationStyleCompact), QStringLiteral(""));
}

TEST(KRUDurationFormatterTest, DurationAndFormatValues)
{
    const Ref<KRUDuration> duration = KRUDuration::durationWithTimeInterval(90.75);
    EXPECT_TRUE(duration->isEqual(KRUDuration::durationWithTimeInterval(90.75).get()));
    EXPECT_FALSE(duration->isEqual(KRUDuration::durationWithTimeInterval(90.5).get()));
    EXPECT_EQ(duration->hash(), 90u);
    EXPECT_EQ(KRUDuration::durationWithTimeInterval(-1.5)->hash(), 0xFFFFFFFFu);
    const Ref<KRUDuration> copy = objectCast<KRUDuration>(duration->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), duration.get());
    EXPECT_EQ(copy->timeInterval(), 90.75);

    const Ref<KRUDurationFormat> format = KRUDurationFormat::formatWithFormat(QStringLiteral("h:mm"), QStringLiteral("Clock"));
    EXPECT_TRUE(format->isEqual(format->copy().get()));
    EXPECT_FALSE(format->isEqual(KRUDurationFormat::formatWithFormat(QStringLiteral("h:mm")).get()));
    EXPECT_TRUE(format->description().startsWith(QStringLiteral("KRTDurationFormat[0x")));
    EXPECT_TRUE(format->description().endsWith(QStringLiteral("]: Format String: h:mm Name: Clock")));
}

TEST(KRUDurationFormatterTest, DurationsBeyondEveryIntegerHashAsZero)
{
    EXPECT_EQ(KRUDuration::durationWithTimeInterval(std::numeric_limits<double>::infinity())->hash(), 0u);
    EXPECT_EQ(KRUDuration::durationWithTimeInterval(-std::numeric_limits<double>::infinity())->hash(), 0u);
    EXPECT_EQ(KRUDuration::durationWithTimeInterval(std::numeric_limits<double>::quiet_NaN())->hash(), 0u);
    EXPECT_EQ(KRUDuration::durationWithTimeInterval(1e300)->hash(), 0u);
    EXPECT_EQ(KRUDuration::durationWithTimeInterval(4294967296.0 + 7.0)->hash(), 7u);
}
