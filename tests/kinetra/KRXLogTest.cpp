#include "KRXLog.h"

#include "GLTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class KRXLogTest : public ::testing::Test {
protected:
    void TearDown() override { KRXsetLogLevel(1); }
};

TEST_F(KRXLogTest, WritesOnlyMessagesAtOrBelowTheCutOff)
{
    testsupport::CapturedLog log;
    EXPECT_EQ(KRXCurrentLogLevel(), 1u);
    KRXLog(10, "warning %d", 1);
    KRXLog(1, "error %d", 2);
    KRXsetLogLevel(100);
    KRXLog(10, "warning %d", 3);
    KRXLog(101, "chatter");
    EXPECT_EQ(log.messages(), QStringList({"error 2", "warning 3"}));
}

TEST_F(KRXLogTest, CategoryMessagesNeedTheirDefaultReadAtEveryCall)
{
    testsupport::CapturedLog log;
    KRXLogIf(QStringLiteral("KRX_TestCategory"), 1, "before");
    {
        ScopedDefaults on({{QStringLiteral("KRX_TestCategory"), true}});
        KRXLogIf(QStringLiteral("KRX_TestCategory"), 1, "while on");
        KRXLogIf(QStringLiteral("KRX_TestCategory"), 10, "above the cut-off");
    }
    KRXLogIf(QStringLiteral("KRX_TestCategory"), 1, "after");
    EXPECT_EQ(log.messages(), QStringList({"while on"}));
}

} // namespace
