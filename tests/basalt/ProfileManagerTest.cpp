#include "ProfileManager.h"
#include "ProfileTask.h"
#include "Stopwatch.h"
#include "TaskInfo.h"

#include "KRUStatistics.h"

#include "Exception.h"
#include "ScopedLocale.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace Qt::StringLiterals;
using testsupport::CapturedLog;

namespace {

class ProfileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Stopwatch::setClockForTesting([this] { return std::uint64_t(m_microseconds * 1000.0); });
        CapturedLog quiet;
        ProfileManager::sharedProfileManager().clear();
    }
    void TearDown() override
    {
        CapturedLog quiet;
        ProfileManager::sharedProfileManager().clear();
        Stopwatch::setClockForTesting(nullptr);
    }
    void advance(double microseconds) { m_microseconds += microseconds; }

    static const TaskInfo* task(const char* name)
    {
        for (const Ref<TaskInfo>& info : ProfileManager::sharedProfileManager().tasks()) {
            if (std::strcmp(info->name(), name) == 0)
                return info.get();
        }
        return nullptr;
    }

    /// The reason of the exception the call raises, and the log line it writes.
    template <class Call>
    static std::pair<QString, QString> failure(Call call)
    {
        CapturedLog log;
        try {
            call();
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.name(), u"NSInternalInconsistencyException"_s);
            return {exception.reason(), log.messages().value(0)};
        }
        ADD_FAILURE() << "nothing raised";
        return {};
    }

private:
    double m_microseconds = 1000.0;
};

} // namespace

TEST_F(ProfileManagerTest, NestedTasksBookInclusiveAndExclusiveTime)
{
    {
        ProfileTask outer("A");
        advance(3000);
        {
            ProfileTask inner("B");
            advance(4000);
        }
        advance(3000);
    }
    const TaskInfo* a = task("A");
    const TaskInfo* b = task("B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->inclusiveTime(), 10000.0);
    EXPECT_EQ(a->exclusiveTime(), 6000.0);
    EXPECT_EQ(b->inclusiveTime(), 4000.0);
    EXPECT_EQ(b->exclusiveTime(), 4000.0);
    EXPECT_EQ(a->calls(), 1);
    EXPECT_EQ(b->calls(), 1);

    testing::internal::CaptureStderr();
    ProfileManager::sharedProfileManager().writeProfilingInfo();
    const std::string table = testing::internal::GetCapturedStderr();
    EXPECT_EQ(table, "\nTotal Time: 0.01 seconds\n"
                     "Exclusive\t\t Inclusive\t\t Calls\t Name\n"
                     " 60.00%\t\t 100.00%\t         1\t A\n"
                     " 40.00%\t\t 40.00%\t         1\t B\n"
                     "\n\n");
    EXPECT_TRUE(ProfileManager::sharedProfileManager().tasks().empty());
}

TEST_F(ProfileManagerTest, TableListsLargestExclusiveTimeFirst)
{
    ProfileManager& manager = ProfileManager::sharedProfileManager();
    for (auto [name, time] : {std::pair("small", 100.0), std::pair("large", 300.0), std::pair("middle", 200.0)}) {
        manager.pushDescendantsTime();
        manager.addTime(time, name);
    }
    testing::internal::CaptureStderr();
    manager.writeProfilingInfo();
    const std::string table = testing::internal::GetCapturedStderr();
    EXPECT_LT(table.find(" large\n"), table.find(" middle\n"));
    EXPECT_LT(table.find(" middle\n"), table.find(" small\n"));
    EXPECT_NE(table.find(" 50.00%\t\t 50.00%\t         1\t large\n"), std::string::npos) << table;
}

TEST_F(ProfileManagerTest, TheTablePrintsNumbersAlikeInEveryLocale)
{
    ProfileManager& manager = ProfileManager::sharedProfileManager();
    for (const char* locale : {"C", "de_DE.UTF-8", "ar_EG.UTF-8", "tr_TR.UTF-8"}) {
        SCOPED_TRACE(locale);
        testsupport::ScopedCLocale scoped(locale);
        manager.pushDescendantsTime();
        manager.addTime(2500.0, "only");
        testing::internal::CaptureStderr();
        manager.writeProfilingInfo();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nTotal Time: 0.0025 seconds\n"
                                                          "Exclusive\t\t Inclusive\t\t Calls\t Name\n"
                                                          " 100.00%\t\t 100.00%\t         1\t only\n"
                                                          "\n\n");
    }
}

TEST_F(ProfileManagerTest, TasksStaySortedByName)
{
    const Ref<ProfileManager> manager = ProfileManager::init();
    EXPECT_EQ(manager->profileLevel(), 1);
    const char* names[] = {"m", "c", "x", "a", "d", "z", "b"};
    for (const char* name : names)
        manager->findTask(name);
    std::string order;
    for (const Ref<TaskInfo>& info : manager->tasks())
        order += info->name();
    EXPECT_EQ(order, "abcdmxz");

    // Another copy of an existing name finds it.
    const std::string again = "d";
    EXPECT_EQ(manager->findTask(again.c_str()), 3);
    EXPECT_EQ(manager->tasks().size(), 7u);
}

TEST_F(ProfileManagerTest, MisuseRaisesThroughThePlatformHandler)
{
    const Ref<ProfileManager> manager = ProfileManager::init();
    auto [reason, line] = failure([&] { manager->popDescendantsTime(); });
    EXPECT_EQ(reason, u"Too many pops in profiling code"_s);
    EXPECT_EQ(line, u"*** Assertion failure in -[ProfileManager popDescendantsTime], src/basalt/ProfileTask:196"_s)
        << line.toStdString();

    manager->pushDescendantsTime();
    EXPECT_EQ(failure([&] { manager->addTime(-1.0, "A"); }).first, u"Negative time in profile task"_s);
    EXPECT_EQ(failure([&] { manager->addTime(std::nan(""), "A"); }).first, u"Negative time in profile task"_s);

    manager->pushDescendantsTime();
    manager->addToDescendantsTime(-5.0);
    EXPECT_EQ(failure([&] { manager->addTime(1.0, "A"); }).first, u"Negative time in profile task descendants"_s);

    static const char* const name = "T";
    manager->addTask(name, 0);
    EXPECT_EQ(failure([&] { manager->addTask(name, 1); }).first, u"Task being added a second time"_s);
    EXPECT_EQ(manager->tasks().size(), 1u);

    for (int i = 0; i < ProfileManager::StackDepth; ++i) {
        try {
            manager->pushDescendantsTime();
        } catch (const Exception&) {
            break;
        }
    }
    EXPECT_EQ(failure([&] { manager->pushDescendantsTime(); }).first, u"Too many pushes in profiling code"_s);
}

TEST(KRUStatisticsTest, StandardErrorOfTheMean)
{
    const double samples[] = {2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_NEAR(KRUStandardError(8, samples), 2.13809 / std::sqrt(8.0), 1e-5);
    EXPECT_TRUE(std::isnan(KRUStandardError(1, samples)));
    EXPECT_TRUE(std::isnan(KRUStandardError(0, samples)));
}
