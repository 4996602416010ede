#include "Stopwatch.h"

#include "TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::CapturedLog;

namespace {

/// A clock that moves only when the test says, in microseconds.
class StopwatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Stopwatch::setClockForTesting([this] { return std::uint64_t(m_microseconds * 1000.0); });
    }
    void TearDown() override { Stopwatch::setClockForTesting(nullptr); }
    void advance(double microseconds) { m_microseconds += microseconds; }
    double now() const { return m_microseconds; }

    /// What LogElapsedTime writes after the part of the line that names the stopwatch.
    static QString logged(const Stopwatch& watch)
    {
        CapturedLog log;
        watch.LogElapsedTime();
        EXPECT_EQ(log.messages().size(), 1);
        const QString message = log.messages().value(0);
        EXPECT_TRUE(QRegularExpression(u"^watch: 0x[0-9a-f]+ \\["_s).match(message).hasMatch()) << message.toStdString();
        return message.section(u'[', 1);
    }

private:
    double m_microseconds = 5000.0;
};

} // namespace

TEST_F(StopwatchTest, NeverStartedReportsNothingElapsed)
{
    Stopwatch watch("watch");
    EXPECT_EQ(watch.ElapsedTime(), 0.0);
    EXPECT_EQ(watch.StartTime(), -1.0);
    EXPECT_EQ(watch.StopTime(), -1.0);
    EXPECT_EQ(logged(watch), u" 0.000000 microseconds ]"_s);
}

TEST_F(StopwatchTest, ElapsedTimeInItsUnit)
{
    struct Case {
        double microseconds;
        const char* shown;
    } cases[] = {
        {500, " 500.000000 microseconds ]"},
        {1000, " 1000.000000 microseconds ]"},
        {2500, " 2.500000 milliseconds ]"},
        {3000000, " 3.000000 seconds ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.microseconds);
        Stopwatch watch("watch", true);
        const double start = now();
        EXPECT_EQ(watch.ElapsedTime(), 0.0); // running: not stopped yet
        advance(c.microseconds);
        watch.Stop();
        EXPECT_EQ(watch.StartTime(), start);
        EXPECT_EQ(watch.StopTime(), start + c.microseconds);
        EXPECT_EQ(watch.ElapsedTime(), c.microseconds);
        EXPECT_EQ(logged(watch), QString::fromUtf8(c.shown));
    }
}

TEST_F(StopwatchTest, StatesAndLaps)
{
    Stopwatch watch("watch");
    watch.Lap(); // not running: no lap
    EXPECT_EQ(watch.Laps(), 0);
    watch.Start();
    advance(10);
    watch.Lap();
    advance(10);
    watch.Lap();
    watch.Stop();
    EXPECT_EQ(watch.Laps(), 2);
    EXPECT_EQ(watch.LapTime(2) - watch.LapTime(1), 10.0);
    EXPECT_EQ(watch.LapTime(0), -1.0);
    EXPECT_EQ(watch.LapTime(3), -1.0);

    // Start after Stop does nothing until Reset; Reset keeps the laps.
    const double stoppedAt = watch.StopTime();
    advance(50);
    watch.Start();
    watch.Stop();
    EXPECT_EQ(watch.StopTime(), stoppedAt);
    EXPECT_EQ(watch.ElapsedTime(), 20.0);
    watch.Reset();
    EXPECT_EQ(watch.StartTime(), -1.0);
    EXPECT_EQ(watch.Laps(), 2);
    watch.Start();
    advance(7);
    watch.Stop();
    EXPECT_EQ(watch.ElapsedTime(), 7.0);
    EXPECT_EQ(CGetMicroseconds(), now());
}
