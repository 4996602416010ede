#include "KRUDateParser.h"

#include "DateTestSupport.h"
#include "KRUDateFormatter.h"
#include "TestSupport.h"

#include "Date.h"

#include <QDate>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using datetest::gmt;
using datetest::PinnedLocale;

namespace {

double parsed(const QString& text, QString* pattern = nullptr)
{
    const Ref<Date> date = KRUCreateDateFromString(text, nullptr, pattern);
    return date ? date->timeIntervalSinceReferenceDate() : -1.0;
}

} // namespace

TEST(KRUDateParserTest, ReadsTheAcceptedPatternsOfTheLocale)
{
    PinnedLocale locale;
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"3/4/2009", gmt(2009, 3, 4)},
        {"3/4/09", gmt(2009, 3, 4)},
        {"3/4/09 1:30 PM", gmt(2009, 3, 4, 13, 30)},
        {"3/4/2009 13:30:15", gmt(2009, 3, 4, 13, 30, 15)},
        {"March 4, 2009", gmt(2009, 3, 4)},
        {"Mar 4 2009", gmt(2009, 3, 4)},
        {"4 March 2009", gmt(2009, 3, 4)},
        {"Wednesday, March 4, 2009", gmt(2009, 3, 4)},
        {"2009-3-4", gmt(2009, 3, 4)},
        {"3/2009", gmt(2009, 3, 1)},
        {"03/2009", gmt(2009, 3, 1)},
        // The platform's own style, with its narrow no-break space before the marker, and as typed.
        {"3/4/09, 1:30\u202FPM", gmt(2009, 3, 4, 13, 30)},
        {"3/4/09, 1:30 PM", gmt(2009, 3, 4, 13, 30)},
        {"Mar 4, 2009, 1:30:15 PM", gmt(2009, 3, 4, 13, 30, 15)},
        // Full-width digits and separators from an East Asian input method.
        {"\uFF13/\uFF14/\uFF12\uFF10\uFF10\uFF19", gmt(2009, 3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsed(QString::fromUtf8(c.text)), c.expected);
    }
    const auto [today, julyFourth] = datetest::onOneDay([] { return parsed(QStringLiteral("7/4")); });
    EXPECT_EQ(julyFourth, gmt(today.year(), 7, 4)) << "a date without a year is in this year";
}

TEST(KRUDateParserTest, EveryAcceptedPatternReadsItsOwnText)
{
    // en_US has its own lists; the others read the fallback lists of their day-month-year order.
    for (const char* name : {"en_US", "de_DE", "en_GB", "fr_FR", "ja_JP", "zh_CN"}) {
        PinnedLocale locale(name);
        const Ref<Locale> current = Locale::make(QString::fromLatin1(name));
        const Ref<Date> moment = Date::make(gmt(2009, 3, 4, 13, 5, 6));
        QStringList patterns = KRUCreateArrayOfDateFormatStringsForLocale(current.get());
        patterns += KRUCreateArrayOfTimeFormatStringsForLocale(current.get());
        ASSERT_GT(patterns.size(), 10);
        for (const QString& pattern : patterns) {
            const QString text = KRUDateFormatterStringFromDateWithFormat(moment.get(), pattern);
            SCOPED_TRACE((QString::fromLatin1(name) + u' ' + pattern + QStringLiteral(" -> ") + text).toStdString());
            const Ref<Date> expected = KRUCreateDateWithGregorianUnitsSetToDefaultValue(moment.get(), pattern);
            EXPECT_EQ(parsed(text), expected->timeIntervalSinceReferenceDate());
        }
    }
}

TEST(KRUDateParserTest, TimesTakeTodaysDate)
{
    PinnedLocale locale;
    QString pattern;
    const auto [today, times] = datetest::onOneDay([&] {
        return std::pair{parsed(QStringLiteral("13:45"), &pattern), parsed(QStringLiteral("9:05 am"))};
    });
    EXPECT_EQ(times.first, gmt(today.year(), today.month(), today.day(), 13, 45));
    EXPECT_EQ(pattern, QStringLiteral("H:mm"));
    EXPECT_EQ(times.second, gmt(today.year(), today.month(), today.day(), 9, 5));
}

TEST(KRUDateParserTest, RefusesTextThatNoPatternReadsWhole)
{
    PinnedLocale locale;
    QString pattern = QStringLiteral("untouched");
    for (const char* text : {"3/4/2009x", "3/4/2009 ", "13/45/2009", "hello", "", "4.3.2009", "1:30 PM tomorrow"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(KRUCreateDateFromString(QString::fromUtf8(text), nullptr, &pattern));
    }
    EXPECT_EQ(pattern, QStringLiteral("untouched"));
}

TEST(KRUDateParserTest, DefaultParserFollowsTheCurrentLocale)
{
    {
        PinnedLocale locale("de_DE");
        EXPECT_EQ(parsed(QStringLiteral("4.3.2009")), gmt(2009, 3, 4));
    }
    PinnedLocale locale("en_US");
    EXPECT_EQ(parsed(QStringLiteral("4.3.2009")), -1.0);
    EXPECT_EQ(parsed(QStringLiteral("4/3/2009")), gmt(2009, 4, 3));
}

TEST(KRUDateParserTest, GivenLocaleGetsItsOwnParser)
{
    PinnedLocale locale("en_US");
    const Ref<Date> date = KRUCreateDateFromString(QStringLiteral("4/3/2009"), Locale::make(QStringLiteral("en_GB")).get(), nullptr);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->timeIntervalSinceReferenceDate(), gmt(2009, 3, 4));
}

TEST(KRUDateParserTest, JapaneseLocaleAcceptsLatinMarkers)
{
    const Ref<Locale> japan = Locale::make(QStringLiteral("ja_JP"));
    // The locale's own markers are not the Latin ones...
    EXPECT_FALSE(KRUCreateDateFromStringTryingFormats(QStringLiteral("1:30 PM"), japan.get(), {QStringLiteral("h:mm a")},
                                                      nullptr));
    // ...but its parser accepts them too.
    const Ref<KRUDateParser> parser = KRUDateParser::create(japan.get());
    const auto [today, date] =
        datetest::onOneDay([&] { return parser->createDateFromString(QStringLiteral("1:30 PM"), nullptr); });
    ASSERT_TRUE(date);
    EXPECT_EQ(date->timeIntervalSinceReferenceDate(), gmt(today.year(), today.month(), today.day(), 13, 30));
    const Ref<Date> japanese = parser->createDateFromString(QStringLiteral("2009/3/4"), nullptr);
    ASSERT_TRUE(japanese);
    EXPECT_EQ(japanese->timeIntervalSinceReferenceDate(), gmt(2009, 3, 4));

    // Other locales keep their own markers only.
    const Ref<KRUDateParser> german = KRUDateParser::create(Locale::make(QStringLiteral("de_DE")).get());
    EXPECT_FALSE(german->createDateFromString(QStringLiteral("1:30 nachm."), nullptr));
}

TEST(KRUDateParserTest, PreferredPatternAndAggressiveYear)
{
    PinnedLocale locale;
    QString pattern;
    const Ref<Date> date = KRUCreateDateFromStringWithPreferredFormat(
        QStringLiteral("4/3/09"), nullptr, QStringLiteral("d/M/yy H:mm"), &pattern, false);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->timeIntervalSinceReferenceDate(), gmt(2009, 3, 4)); // the preferred day-month order won
    EXPECT_EQ(pattern, QStringLiteral("d/M/yy"));

    EXPECT_FALSE(KRUCreateDateFromStringWithPreferredFormat(QStringLiteral("09"), nullptr, QString(), nullptr, false));
    const Ref<Date> year =
        KRUCreateDateFromStringWithPreferredFormat(QStringLiteral("09"), nullptr, QString(), &pattern, true);
    ASSERT_TRUE(year);
    EXPECT_EQ(year->timeIntervalSinceReferenceDate(), gmt(2009, 1, 1));
    EXPECT_EQ(pattern, QStringLiteral("yy"));
}

TEST(KRUDateParserTest, TryingFormatsInOrder)
{
    QString pattern;
    const Ref<Date> date = KRUCreateDateFromStringTryingFormats(
        QStringLiteral("2009-03-04"), Locale::make(QStringLiteral("en_US")).get(),
        {QStringLiteral("yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM")}, &pattern);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->timeIntervalSinceReferenceDate(), gmt(2009, 3, 4));
    EXPECT_EQ(pattern, QStringLiteral("yyyy-MM-dd"));
}

TEST(KRUDateParserTest, SplitsPatternsAtTheirFirstField)
{
    struct Case {
        const char* format;
        const char* initial;
        char16_t separator;
    } cases[] = {
        {"M/d/yy", "M", u'/'},
        {"MMM d, yyyy", "MMM", u' '},
        {"yyyy'\u5E74'M'\u6708'd'\u65E5'", "yyyy", u'\u5E74'}, // a quoted literal files under its first character
        {"yyyy\"x\"", "yyyy", u'x'},
        {"'le' d MMMM", "'le' d", u' '},
        {"HHmm", "HHmm", 0},
        {"'-'", "'-'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QString initial;
        char16_t separator = 1;
        KRUDateParser::parseFormat(QString::fromUtf8(c.format), &initial, &separator);
        EXPECT_EQ(initial, QString::fromUtf8(c.initial));
        EXPECT_EQ(separator, c.separator);
    }

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    QString initial;
    char16_t separator = 1;
    KRUDateParser::parseFormat(QStringLiteral("yyyy'"), &initial, &separator);
    KRUDateParser::parseFormat(QStringLiteral("yyyy''"), &initial, &separator);
    EXPECT_EQ(separator, u'\'');
    KRUDateParser::parseFormat(QString(), &initial, &separator);
    const QString messages = log.messages().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("No character following single quote")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Two single quotes in a row")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Zero length date format")));
}

TEST(KRUDateParserTest, WrongReceiverOfTheChangeIsReportedAndTheDefaultParserStillGoes)
{
    PinnedLocale locale;
    const Ref<KRUDateParser> shared = KRUDateParser::parserForDefaultLocale();
    const Ref<KRUDateParser> other = KRUDateParser::create(Locale::make(QStringLiteral("en_US")).get());
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    other->datePreferencesChanged(nullptr);
    EXPECT_TRUE(log.messages().join(u'\n').contains(
        QStringLiteral("Registered wrong date parser for date preference change notification")));
    EXPECT_NE(KRUDateParser::parserForDefaultLocale(), shared);
    // The parser made afresh reads as the old one did.
    EXPECT_EQ(parsed(QStringLiteral("3/4/2009")), gmt(2009, 3, 4));
}

// A change of the current locale drops the shared formatter and parser from their slots; whoever
// took one before keeps a working instance of the old locale.
TEST(KRUDateParserTest, SharedParserAndFormatterStayUsableByTheirHoldersAcrossALocaleChange)
{
    PinnedLocale english("en_US");
    const Ref<KRUDateParser> parser = KRUDateParser::parserForDefaultLocale();
    const Ref<KRUDateFormatter> formatter = KRUDateFormatter::formatter();
    ASSERT_TRUE(parser);
    ASSERT_TRUE(formatter);
    {
        PinnedLocale german("de_DE");
        EXPECT_NE(KRUDateParser::parserForDefaultLocale(), parser);
        EXPECT_NE(KRUDateFormatter::formatter(), formatter);
    }
    const Ref<Date> parsedByHeld = parser->createDateFromString(QStringLiteral("4/3/2009"), nullptr);
    ASSERT_TRUE(parsedByHeld);
    EXPECT_EQ(parsedByHeld->timeIntervalSinceReferenceDate(), gmt(2009, 4, 3));
    EXPECT_EQ(formatter->stringFromDate(Date::make(gmt(2009, 3, 4)).get(), QStringLiteral("MMMM")),
              QStringLiteral("March"));
}

// Threads read and write dates through the shared instances while the current locale changes
// under them; each takes its own reference, so none is freed in its hands.
TEST(KRUDateParserTest, SharedParserAndFormatterServeManyThreadsWhileTheLocaleChanges)
{
    PinnedLocale english("en_US");
    const Ref<Date> date = Date::make(gmt(2009, 3, 4));
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50 || !stop; ++round) {
                if (KRUDateFormatterStringFromDateWithFormat(date.get(), QStringLiteral("yyyy-MM-dd")) !=
                    QStringLiteral("2009-03-04"))
                    ++wrong;
                const Ref<Date> read = KRUCreateDateFromString(QStringLiteral("2009-3-4"), nullptr, nullptr);
                if (!read || read->timeIntervalSinceReferenceDate() != date->timeIntervalSinceReferenceDate())
                    ++wrong;
            }
        });
    }
    for (int change = 0; change < 50; ++change)
        PinnedLocale again("en_US"); // each setting is a change that drops both shared instances
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}
