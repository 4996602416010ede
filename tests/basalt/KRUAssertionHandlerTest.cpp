#include "KRUAssert.h"
#include "KRUAssertionHandler.h"
#include "KRUExceptionAdditions.h"

#include "Exception.h"
#include "Number.h"
#include "String.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <cerrno>

using testsupport::AssertionsAsInProgram;
using testsupport::CapturedLog;

namespace {

class Probe : public Object {
    TV_OBJECT(Probe)
public:
    static Ref<Probe> make() { return Ref<Probe>::adopt(new Probe); }
    /// Checks its argument and answers what it did after the check.
    int checkedDouble(int value)
    {
        KRU_ASSERT(value >= 0, "negative value %d", value);
        return value * 2;
    }
protected:
    ~Probe() override = default;
};
TV_DEFINE_CLASS(Probe, Object)

int checkedHalf(int value)
{
    KRU_CASSERT(value % 2 == 0, "odd value %d", value);
    return value / 2;
}

class ScopedAssertLevel {
public:
    explicit ScopedAssertLevel(Ref<Object> level) { UserDefaults::standard().setObject(std::move(level), KRUAssertLevel); }
    ~ScopedAssertLevel() { UserDefaults::standard().removeObjectForKey(KRUAssertLevel); }
};

} // namespace

TEST(KRUAssertionHandlerTest, MethodMessageHasFiveLines)
{
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    const Ref<Probe> probe = Probe::make();
    KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector("first:second:"), probe.get(),
                                                               QStringLiteral("F"), 42, "x");
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 1);
    const QString expected = formatted("Assertion failure: Method: first:second:\nObject: <Probe %p>\nFile: F\nLine #: 42\nx",
                                       static_cast<const void*>(probe.get()));
    EXPECT_EQ(messages[0], expected);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("<Probe 0x")));
}

TEST(KRUAssertionHandlerTest, FunctionMessageHasASpaceBeforeLine)
{
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    KRUAssertionHandler::currentHandler().handleFailureInFunction(QStringLiteral("int f(int)"), QStringLiteral("G"), 7,
                                                                 "%d apples", 3);
    EXPECT_EQ(log.messages(), QStringList(QStringLiteral("Assertion failure: Function: int f(int)\nFile: G\n Line #: 7\n3 apples")));
}

TEST(KRUAssertionHandlerTest, NilObjectShowsNullAndZeroAddress)
{
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector("run"), nullptr, QStringLiteral("F"), 1, "d");
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages()[0].contains(QStringLiteral("Object: <(null) 0x0>"))) << log.messages()[0].toStdString();
}

TEST(KRUAssertionHandlerTest, MacrosReportAndTheCallerGoesOn)
{
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    EXPECT_EQ(Probe::make()->checkedDouble(-3), -6);
    EXPECT_EQ(checkedHalf(5), 2);
    EXPECT_EQ(Probe::make()->checkedDouble(4), 8);
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Assertion failure: Method: checkedDouble\nObject: <Probe 0x")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("File: tests/basalt/KRUAssertionHandlerTest.cpp\nLine #: ")));
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\nnegative value -3")));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Assertion failure: Function: int {anonymous}::checkedHalf(int)\n")))
        << messages[1].toStdString();
    EXPECT_TRUE(messages[1].endsWith(QStringLiteral("\nodd value 5")));
}

TEST(KRUAssertionHandlerTest, LevelsBelowOneHundredNeverEndTheProcess)
{
    AssertionsAsInProgram inProgram;
    int alerts = 0;
    KRUAssertionHandler::setAlertPresenter([&](const QString& title, const QString&) {
        ++alerts;
        EXPECT_EQ(title, QStringLiteral("An unexpected runtime error has occured!"));
        // A failure while the alert is open is only logged.
        KRUAssertionHandler::currentHandler().handleFailureInFunction(QStringLiteral("nested"), QStringLiteral("F"), 2, "n");
        return KRUAssertionHandler::AlertAnswer::Continue;
    });
    for (const char* level : {"0", "9", "49", "75", "50"}) {
        SCOPED_TRACE(level);
        ScopedAssertLevel scoped(str(QString::fromUtf8(level)));
        CapturedLog log;
        KRUAssertionHandler::currentHandler().handleFailureInFunction(QStringLiteral("f"), QStringLiteral("F"), 1, "d");
        const int expectedLines = QByteArray(level).toInt() >= 50 ? 2 : 1;
        EXPECT_EQ(log.messages().size(), expectedLines);
    }
    EXPECT_EQ(alerts, 2);
    KRUAssertionHandler::setAlertPresenter({});
}

TEST(KRUAssertionHandlerDeathTest, LevelOneHundredExitsWithMinusTwo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::setTestHarnessPresent(false);
            ScopedAssertLevel scoped(Number::fromInt(100));
            KRUAssertionHandler::currentHandler().handleFailureInFunction(QStringLiteral("f"), QStringLiteral("F"), 1, "d");
        },
        ::testing::ExitedWithCode(254), "Exiting due to assertion failure and KRUAssertLevel being set to 100");
}

TEST(KRUAssertionHandlerDeathTest, AlertQuitExitsWithMinusTwo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::setTestHarnessPresent(false);
            ScopedAssertLevel scoped(Number::fromInt(60));
            KRUAssertionHandler::setAlertPresenter(
                [](const QString&, const QString&) { return KRUAssertionHandler::AlertAnswer::Quit; });
            KRUAssertionHandler::currentHandler().handleFailureInFunction(QStringLiteral("f"), QStringLiteral("F"), 1, "d");
        },
        ::testing::ExitedWithCode(254), "Assertion failure");
}

TEST(KRUAssertionHandlerTest, UnderAHarnessAFailureRaises)
{
    try {
        checkedHalf(3);
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("AssertionFailure"));
        EXPECT_TRUE(exception.reason().startsWith(QStringLiteral("Assertion Failure:\nFunction: ")));
    }
}

TEST(KRUAssertionHandlerTest, FullMethodNames)
{
    const Ref<Probe> probe = Probe::make();
    EXPECT_EQ(MOFullMethodName(probe.get(), Selector("foo")), QStringLiteral("-[Probe foo]"));
    EXPECT_EQ(MOFullMethodName(Probe::staticClass(), Selector("foo")), QStringLiteral("+[Probe foo]"));
}

TEST(KRUAssertionHandlerTest, ErrnoRaiseAppendsTheSystemText)
{
    errno = ENOENT;
    try {
        KRUErrnoRaise(QStringLiteral("KRUFileOpenError"), "could not open %@", QStringLiteral("/x"));
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("KRUFileOpenError"));
        EXPECT_EQ(exception.reason(), QStringLiteral("could not open /x: ") + testsupport::systemErrorText(ENOENT));
    }
}
