#include "Log.h"

#include "Exception.h"
#include "ExceptionGuard.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using testsupport::CapturedLog;

QString messageOf(const QString& line)
{
    return testsupport::messageOfLogLine(line);
}

} // namespace

TEST(LogTest, LineHasDateProcessAndPid)
{
    CapturedLog log;
    logMessage("opened %@ with %d pages", static_cast<Object*>(nullptr), 3);
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1);
    const QRegularExpression shape(QStringLiteral(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (\S+)\[(\d+)\] opened \(null\) with 3 pages\n$)"));
    const QRegularExpressionMatch match = shape.match(lines[0]);
    ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(match.captured(1), QStringLiteral("PlatformTests"));
    EXPECT_EQ(match.captured(2).toLongLong(), ::getpid());
}

TEST(LogTest, TrailingLineFeedIsNotDoubled)
{
    CapturedLog log;
    logString(QStringLiteral("done\n"));
    logString(QStringLiteral("two\nlines"));
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] done\n")));
    EXPECT_FALSE(lines[0].endsWith(QStringLiteral("\n\n")));
    EXPECT_EQ(messageOf(lines[1]), QStringLiteral("two\nlines"));
}

TEST(LogTest, LinesFromManyThreadsReachStandardErrorWhole)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                logMessage("thread %d line %d", t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);

    file.seek(0);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 200);
    const QRegularExpression shape(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} PlatformTests\[\d+\] thread \d line \d+$)"));
    for (const QString& line : lines)
        EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
}

TEST(LogTest, SinkReplacementAnswersThePreviousSink)
{
    int outer = 0;
    LogSink original = setLogSink([&outer](const QString&) { ++outer; });
    int inner = 0;
    LogSink previous = setLogSink([&inner](const QString&) { ++inner; });
    logString(QStringLiteral("x"));
    setLogSink(std::move(previous));
    logString(QStringLiteral("y"));
    setLogSink(std::move(original));
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
}

TEST(ExceptionGuardTest, EscapingExceptionsAreLoggedAndSwallowed)
{
    CapturedLog log;
    EXPECT_FALSE(runGuarded([] { raiseException(ExceptionName::Range, QStringLiteral("index 3 beyond bounds")); },
        "timer"));
    EXPECT_FALSE(runGuarded([] { throw std::runtime_error("disk full"); }, nullptr));
    EXPECT_FALSE(runGuarded([] { throw 42; }, "event"));
    bool ran = false;
    EXPECT_TRUE(runGuarded([&ran] { ran = true; }, "event"));
    EXPECT_TRUE(ran);

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(messageOf(lines[0]), QStringLiteral("*** Uncaught exception NSRangeException: index 3 beyond bounds (in timer)"));
    EXPECT_EQ(messageOf(lines[1]), QStringLiteral("*** Uncaught exception std::runtime_error: disk full"));
    EXPECT_EQ(messageOf(lines[2]), QStringLiteral("*** Uncaught exception of unknown type (in event)"));
}
