#include "KRUEventCounter.h"
#include "KRUPerformanceLog.h"
#include "KRUPerformanceTestResult.h"

#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::CapturedLog;

namespace {

/// A clock the test moves by hand, and the performance log switched on or off, for one test.
class KRUPerformanceLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRUPerformanceTestResult::setClockForTesting([this] { return now; });
    }
    void TearDown() override
    {
        KRUPerformanceTestResult::setClockForTesting(nullptr);
        UserDefaults::standard().removeObjectForKey(kKRUPerformanceLogEnabled);
        KRUPerformanceLog::forgetEnabledStateForTesting();
    }
    void setEnabled(bool enabled)
    {
        UserDefaults::standard().setBool(enabled, kKRUPerformanceLogEnabled);
        KRUPerformanceLog::forgetEnabledStateForTesting();
    }
    /// Times the test for the given seconds.
    void time(KRUPerformanceLog& log, const QString& category, const QString& name, double seconds)
    {
        log.startTestForCategory(category, name);
        now += seconds;
        log.stopTestForCategory(category, name);
    }

    double now = 1000.0;
};

} // namespace

TEST_F(KRUPerformanceLogTest, ResultAccumulatesOuterTimings)
{
    const Ref<KRUPerformanceTestResult> result = KRUPerformanceTestResult::make(u"Save"_s);
    int posted = 0;
    const NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRUPerformanceTestResultChangedNotification, result.get(), [&](Notification&) { ++posted; });

    // Nested starts: only the outer pair is timed.
    result->start();
    now += 0.5;
    result->start();
    now += 0.5;
    result->stop();
    EXPECT_EQ(result->numberOfTimings(), 0);
    result->stop();
    EXPECT_EQ(result->numberOfTimings(), 1);
    EXPECT_DOUBLE_EQ(result->lastDuration(), 1.0);

    result->start();
    now += 3.0;
    result->stop();
    EXPECT_EQ(result->numberOfTimings(), 2);
    EXPECT_DOUBLE_EQ(result->totalDuration(), 4.0);
    EXPECT_DOUBLE_EQ(result->aveDuration(), 2.0);
    EXPECT_DOUBLE_EQ(result->minDuration(), 1.0);
    EXPECT_DOUBLE_EQ(result->maxDuration(), 3.0);
    EXPECT_DOUBLE_EQ(result->lastDuration(), 3.0);
    EXPECT_EQ(posted, 2);

    CapturedLog log;
    result->stop();
    EXPECT_EQ(log.messages(), QStringList{u"KRUPerformanceTestResult Save is not running, stop ignored."_s});
    EXPECT_EQ(result->numberOfTimings(), 2);
    EXPECT_EQ(posted, 2);

    EXPECT_EQ(result->compare(*KRUPerformanceTestResult::make(u"save"_s)), ComparisonResult::Same);
    EXPECT_EQ(result->compare(*KRUPerformanceTestResult::make(u"launch"_s)), ComparisonResult::Descending);
}

TEST_F(KRUPerformanceLogTest, DisabledLogDoesNothing)
{
    setEnabled(false);
    const Ref<KRUPerformanceLog> log = KRUPerformanceLog::performanceLog();
    EXPECT_FALSE(log->isEnabled());
    CapturedLog captured;
    time(*log, u"Save"_s, u"Write"_s, 1.0);
    log->stopTestForCategory(u"Save"_s, u"Unstarted"_s);
    log->dumpToConsole();
    EXPECT_TRUE(captured.messages().isEmpty());

    // The setting is read once: switching it on later changes nothing until the process restarts.
    UserDefaults::standard().setBool(true, kKRUPerformanceLogEnabled);
    EXPECT_FALSE(KRUPerformanceLog::isPerformanceLoggingEnabled());
}

TEST_F(KRUPerformanceLogTest, DumpSummarisesEachCategoryAndStartsAfresh)
{
    setEnabled(true);
    const Ref<KRUPerformanceLog> log = KRUPerformanceLog::performanceLog();
    time(*log, u"save"_s, u"Write"_s, 1.5);
    time(*log, u"save"_s, u"write"_s, 0.25);  // names differ by case: a result of its own
    time(*log, u"save"_s, u"Tiny"_s, 0.004);  // counted in the sum, not listed
    time(*log, u"Add Page"_s, u"50% done"_s, 2.0);
    time(*log, u"Drop"_s, u"Quick"_s, 0.001); // a category with nothing worth listing
    time(*log, u"Drop"_s, u""_s, 1.0);        // no name: not listed

    CapturedLog captured;
    log->stopTestForCategory(u"Drop"_s, u"Never"_s); // a stop creates the result and is ignored
    log->dumpToConsole();
    EXPECT_EQ(captured.messages(),
              QStringList({u"KRUPerformanceTestResult Never is not running, stop ignored."_s,
                           u"KRUPerformanceLog: Total time spent in Add Page: 2.00 seconds (50% done: 2.00s)"_s,
                           u"KRUPerformanceLog: Total time spent in Drop: 1.00 seconds"_s,
                           u"KRUPerformanceLog: Total time spent in save: 1.75 seconds (Write: 1.50s, write: 0.25s)"_s}))
        << captured.messages().join(u'\n').toStdString();

    CapturedLog afterwards;
    log->dumpToConsole();
    EXPECT_TRUE(afterwards.messages().isEmpty());
}

TEST(KRUEventCounterTest, CountingRecordsNothing)
{
    KRUEventCounter& shared = KRUEventCounter::sharedInstance();
    EXPECT_EQ(&KRUEventCounter::sharedInstance(), &shared);
    KRUEventCounter::countItem(nullptr, nullptr);
    KRUEventCounter::countItemInCurrentEvent(nullptr);
}
