#include "KRULog.h"
#include "KRUTiming.h"

#include "Number.h"
#include "String.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <pwd.h>

using testsupport::CapturedLog;

namespace {

/// Sets user defaults for one test and forgets them, and the cached log level, afterwards.
class ScopedDefaults {
public:
    ScopedDefaults() { KRUResetLogLevelCache(); }
    ~ScopedDefaults()
    {
        for (const QString& key : m_keys)
            UserDefaults::standard().removeObjectForKey(key);
        KRUResetLogLevelCache();
    }
    void set(const QString& key, Ref<Object> value)
    {
        m_keys.append(key);
        UserDefaults::standard().setObject(std::move(value), key);
    }
    void set(const QString& key, const char* text) { set(key, str(QString::fromUtf8(text))); }
    void set(const QString& key, int number) { set(key, Number::fromInt(number)); }

private:
    QStringList m_keys;
};

/// Which of the three levels a message is written at.
QString writtenLevels()
{
    CapturedLog log;
    KRULog(1, "error");
    KRULog(10, "warning");
    KRULog(100, "info");
    return log.messages().join(u',');
}

} // namespace

TEST(KRULogTest, ProcessLevelFromDefaults)
{
    struct Case {
        const char* label;
        std::function<void(ScopedDefaults&)> set;
        const char* written;
    } cases[] = {
        {"absent", [](ScopedDefaults&) {}, "error"},
        {"warning", [](ScopedDefaults& d) { d.set(KRULOG_LEVEL, "warning"); }, "error,warning"},
        {"KRUWARNING", [](ScopedDefaults& d) { d.set(KRULOG_LEVEL, "KRUWARNING"); }, "error,warning"},
        {"Informational", [](ScopedDefaults& d) { d.set(KRULOG_LEVEL, "Informational"); }, "error,warning,info"},
        {"100", [](ScopedDefaults& d) { d.set(KRULOG_LEVEL, 100); }, "error,warning,info"},
        {"\"10 apples\"", [](ScopedDefaults& d) { d.set(KRULOG_LEVEL, "10 apples"); }, "error,warning"},
        {"-1", [](ScopedDefaults& d) { d.set(KRULOG_LEVEL, -1); }, "error,warning,info"},
        {"banana", [](ScopedDefaults& d) { d.set(KRULOG_LEVEL, "banana"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScopedDefaults defaults;
        c.set(defaults);
        EXPECT_EQ(writtenLevels(), QString::fromUtf8(c.written));
    }
}

TEST(KRULogTest, UnknownWordIsReadAgainButAKnownLevelStays)
{
    ScopedDefaults defaults;
    defaults.set(KRULOG_LEVEL, "banana");
    EXPECT_EQ(writtenLevels(), QString());
    defaults.set(KRULOG_LEVEL, 10);
    EXPECT_EQ(writtenLevels(), QStringLiteral("error,warning"));
    defaults.set(KRULOG_LEVEL, 100);
    EXPECT_EQ(writtenLevels(), QStringLiteral("error,warning"));
    EXPECT_EQ(KRUCurrentLogLevel(), 100);
}

TEST(KRULogTest, FileNamePrefixAndCategories)
{
    ScopedDefaults defaults;
    CapturedLog log;
    KRULog_Fn(1, "src/basalt/Some/Thing.cpp", "plain %@ %d", QStringLiteral("text"), 7);
    defaults.set(KRULogEmitFilename, Number::fromBool(true));
    KRULog_Fn(1, "src/basalt/Some/Thing.cpp", "named");
    KRULogIf_Fn(QStringLiteral("KRULogTestCategory"), 1, "a/b.cpp", "category off");
    defaults.set(QStringLiteral("KRULogTestCategory"), Number::fromBool(true));
    KRULogIf_Fn(QStringLiteral("KRULogTestCategory"), 1, "a/b.cpp", "category on");
    KRULogIf_Fn(QStringLiteral("KRULogTestCategory"), 10, "a/b.cpp", "category on, level too high");
    EXPECT_EQ(log.messages(), QStringList({QStringLiteral("plain text 7"), QStringLiteral("(Thing.cpp) named"),
                                           QStringLiteral("(b.cpp) category on")}));
}

TEST(KRULogTest, ForUserAcceptsLoginNameAndAlias)
{
    ScopedDefaults defaults;
    const QString login = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    CapturedLog log;
    KRULogForUser_Fn(login, "for %@", login);
    KRULogForUser_Fn(QStringLiteral("somebody-else"), "not written");
    defaults.set(QStringLiteral("usernameAlias"), "somebody-else");
    KRULogForUser_Fn(QStringLiteral("somebody-else"), "alias");
    KRULogForUser_Fn(QString(), "nil user");
    EXPECT_EQ(log.messages(), QStringList({QStringLiteral("for ") + login, QStringLiteral("alias")}));
    EXPECT_FALSE(KRUCurrentUserNameIs_Fn(QStringLiteral("a third one")));
}

TEST(KRULogTest, TimingLogsSecondsInExponentForm)
{
    ScopedDefaults defaults;
    CapturedLog log;
    KRULogTiming(1, QStringLiteral("Launch"), 5000, 5000);
    KRULogTiming(1, QStringLiteral("Save"), 0, 1500000000);
    KRULogTiming(10, QStringLiteral("Hidden"), 0, 1);
    EXPECT_EQ(log.messages(), QStringList({QStringLiteral("Launch: 0.000000e+00"), QStringLiteral("Save: 1.500000e+00")}));
    const std::uint64_t first = KRUAbsoluteTime();
    EXPECT_GE(KRUAbsoluteTime(), first);
}
