#include "KRUNotificationCenter.h"

#include "Dictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

/// Turns notifications on again however the test ends, so that later tests are not silenced.
struct NotificationsBackOn {
    ~NotificationsBackOn() { KRUNotificationCenter::turnOnNotifications(); }
};

/// Posts once by each of the three post steps.
void postEachWay(NotificationCenter& center, Object* sender)
{
    center.postNotification(Notification::make(QStringLiteral("Switch"), sender).get());
    center.postNotificationName(QStringLiteral("Switch"), sender);
    center.postNotificationName(QStringLiteral("Switch"), sender, Dictionary::make({{"k", Dictionary::make()}}));
}

} // namespace

TEST(KRUNotificationCenterTest, SwitchSilencesEveryPostStepOnEveryCentreAndThread)
{
    NotificationsBackOn backOn;
    const Ref<NotificationCenter> own = NotificationCenter::make();
    std::atomic<int> delivered{0};
    NotificationToken onDefault = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("Switch"), nullptr, [&](Notification&) { ++delivered; });
    NotificationToken onOwn = own->addObserver(QStringLiteral("Switch"), nullptr, [&](Notification&) { ++delivered; });

    postEachWay(NotificationCenter::defaultCenter(), nullptr);
    postEachWay(*own, nullptr);
    EXPECT_EQ(delivered.load(), 6);

    KRUNotificationCenter::turnOffNotifications();
    postEachWay(NotificationCenter::defaultCenter(), nullptr);
    postEachWay(*own, nullptr);
    std::thread([&] { postEachWay(*own, nullptr); }).join();
    EXPECT_EQ(delivered.load(), 6) << "nothing is delivered while notifications are off";

    KRUNotificationCenter::turnOnNotifications();
    postEachWay(NotificationCenter::defaultCenter(), nullptr);
    std::thread([&] { postEachWay(*own, nullptr); }).join();
    EXPECT_EQ(delivered.load(), 12) << "posting works again, through the steps that were replaced";
}

TEST(KRUNotificationCenterTest, SwitchIsAFlagNotACount)
{
    NotificationsBackOn backOn;
    int delivered = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("Switch"), nullptr, [&](Notification& notification) {
            ++delivered;
            EXPECT_NE(notification.userInfo(), nullptr);
        });
    KRUNotificationCenter::turnOffNotifications();
    KRUNotificationCenter::turnOffNotifications();
    KRUNotificationCenter::turnOnNotifications();
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("Switch"), nullptr,
        Dictionary::make({{"key", Dictionary::make()}}));
    EXPECT_EQ(delivered, 1) << "off twice and on once leaves notifications on, user info intact";
}
