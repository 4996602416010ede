#include "KRAppNetworkReachability.h"

#include "NotificationCenter.h"
#include "NotificationToken.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class KRAppNetworkReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = KRAppNetworkReachability::setFlagReader([this](const QString& host) {
            hosts.push_back(host);
            return flags;
        });
    }
    void TearDown() override { KRAppNetworkReachability::setFlagReader(previous); }

    KRAppNetworkReachability::FlagReader previous;
    std::optional<std::uint32_t> flags;
    std::vector<QString> hosts;
};

TEST_F(KRAppNetworkReachabilityTest, TheNetworkIsPossiblyReachableByTheThreeBits)
{
    using namespace KRAppReachabilityFlag;
    struct Case {
        std::uint32_t flags;
        bool reachable;
    } const cases[] = {
        {Reachable, true},
        {Reachable | ConnectionRequired, false},
        {Reachable | ConnectionRequired | ConnectionAutomatic, true},
        {0, false},
        {ConnectionAutomatic, false},
    };
    const Ref<KRAppNetworkReachability> reachability = KRAppNetworkReachability::initWithServerURL(QStringLiteral("http://a.invalid/"), false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        reachability->setConnectionFlags(c.flags);
        EXPECT_EQ(reachability->isNetworkPossiblyReachable(), c.reachable);
    }
}

TEST_F(KRAppNetworkReachabilityTest, OnlyAChangeOfTheFlagsIsAnnounced)
{
    const Ref<KRAppNetworkReachability> reachability = KRAppNetworkReachability::initWithServerURL(QStringLiteral("http://www.example.invalid:8080/page"), false, false);
    int changes = 0;
    const NotificationToken token = NotificationCenter::defaultCenter().addObserver(KRAppNetworkReachabilityFlagsChanged,
        reachability.get(), [&changes](Notification&) { ++changes; });
    EXPECT_TRUE(reachability->setConnectionFlags(2));
    EXPECT_FALSE(reachability->setConnectionFlags(2));
    EXPECT_EQ(changes, 1);

    // A reading that gives the same flags posts nothing; one that cannot be read answers false.
    flags = 2;
    EXPECT_TRUE(reachability->checkStatusNow());
    EXPECT_EQ(changes, 1);
    flags = 0;
    EXPECT_TRUE(reachability->checkStatusNow());
    EXPECT_EQ(changes, 2);
    flags = std::nullopt;
    EXPECT_FALSE(reachability->checkStatusNow());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(hosts.front(), QStringLiteral("www.example.invalid"));
    EXPECT_FALSE(reachability->isScheduled());

    // A first reading of an unscheduled object posts whenever any bit is set.
    const Ref<KRAppNetworkReachability> fresh = KRAppNetworkReachability::initWithServerURL(QStringLiteral("http://b.invalid/"), false, false);
    const NotificationToken freshToken = NotificationCenter::defaultCenter().addObserver(KRAppNetworkReachabilityFlagsChanged,
        fresh.get(), [&changes](Notification&) { ++changes; });
    flags = 2;
    EXPECT_TRUE(fresh->checkStatusNow());
    EXPECT_EQ(changes, 3);
}

TEST_F(KRAppNetworkReachabilityTest, AScheduledObjectHandsItsReadingsToTheCallback)
{
    const Ref<KRAppNetworkReachability> reachability = KRAppNetworkReachability::initWithServerURL(QStringLiteral("http://c.invalid/"), true, false);
    EXPECT_TRUE(reachability->isScheduled());
    KRAppNetworkReachabilityCallBack(2 | 4 | 8, *reachability);
    EXPECT_EQ(reachability->connectionFlags(), 14u);
    EXPECT_TRUE(reachability->isNetworkPossiblyReachable());
    // Without a host there is nothing to ask.
    const Ref<KRAppNetworkReachability> hostless = KRAppNetworkReachability::initWithServerURL(QStringLiteral("not a url"), false, false);
    EXPECT_FALSE(hostless->checkStatusNow());
}

} // namespace
