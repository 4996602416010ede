#include "NotificationQueue.h"

#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "RunLoop.h"
#include "String.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A centre of its own with one observer writing "name/sender" for every post it hears.
class NotificationQueueTest : public ::testing::Test {
protected:
    QString tagOf(Object* sender) const
    {
        return sender == first.get() ? QStringLiteral("first") : sender == second.get() ? QStringLiteral("second")
                                                                                         : QStringLiteral("none");
    }
    void runOnePass() { RunLoop::current().runUntilDate(QDeadlineTimer(0)); }
    Ref<Notification> note(const char* name, Object* sender)
    {
        return Notification::make(QString::fromUtf8(name), sender);
    }

    Ref<NotificationCenter> center = NotificationCenter::make();
    Ref<NotificationQueue> queue = NotificationQueue::make(*center);
    Ref<Object> first = str(QStringLiteral("a"));
    Ref<Object> second = str(QStringLiteral("b"));
    QStringList posted;
    NotificationToken token = center->addObserver(QString(), nullptr, [this](Notification& notification) {
        posted << notification.name() + QLatin1Char('/') + tagOf(notification.sender());
    });
};

} // namespace

TEST_F(NotificationQueueTest, ABurstOfOneNameAndSenderIsPostedOnceAtTheEndOfThePass)
{
    for (int i = 0; i < 5; ++i)
        queue->enqueueNotification(note("Changed", first.get()), NotificationQueue::PostASAP);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(queue->queuedCount(), 1u);
    runOnePass();
    EXPECT_EQ(posted, QStringList{QStringLiteral("Changed/first")});
    EXPECT_EQ(queue->queuedCount(), 0u);
    runOnePass();
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(NotificationQueueTest, CoalescingMasksDecideWhatCountsAsTheSame)
{
    struct Case {
        unsigned mask;
        QStringList expected;
    };
    const Case cases[] = {
        // By name and sender only the repeat of the first pair goes; it moves to the end.
        {NotificationQueue::CoalescingOnName | NotificationQueue::CoalescingOnSender,
         {QStringLiteral("Changed/second"), QStringLiteral("Other/first"), QStringLiteral("Changed/first")}},
        {NotificationQueue::CoalescingOnName, {QStringLiteral("Other/first"), QStringLiteral("Changed/first")}},
        {NotificationQueue::CoalescingOnSender, {QStringLiteral("Changed/second"), QStringLiteral("Changed/first")}},
        {NotificationQueue::NoCoalescing,
         {QStringLiteral("Changed/first"), QStringLiteral("Changed/second"), QStringLiteral("Other/first"),
          QStringLiteral("Changed/first")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        posted.clear();
        for (auto [name, sender] : {std::pair{"Changed", first.get()}, std::pair{"Changed", second.get()},
                                    std::pair{"Other", first.get()}, std::pair{"Changed", first.get()}})
            queue->enqueueNotification(note(name, sender), NotificationQueue::PostASAP, c.mask, {});
        runOnePass();
        EXPECT_EQ(posted, c.expected);
    }
}

TEST_F(NotificationQueueTest, PostingNowDropsTheQueuedMatchesAndIdleOnesFollowTheUrgentOnes)
{
    queue->enqueueNotification(note("Idle", first.get()), NotificationQueue::PostWhenIdle);
    queue->enqueueNotification(note("Soon", first.get()), NotificationQueue::PostASAP);
    queue->enqueueNotification(note("Now", second.get()), NotificationQueue::PostASAP);
    queue->enqueueNotification(note("Now", second.get()), NotificationQueue::PostNow);
    EXPECT_EQ(posted, QStringList{QStringLiteral("Now/second")});
    runOnePass();
    EXPECT_EQ(posted, (QStringList{QStringLiteral("Now/second"), QStringLiteral("Soon/first"),
                                   QStringLiteral("Idle/first")}));
}

TEST_F(NotificationQueueTest, ANotificationWaitsForAPassInOneOfItsModes)
{
    queue->enqueueNotification(note("Modal", first.get()), NotificationQueue::PostASAP, NotificationQueue::NoCoalescing,
                               {RunLoopMode::ModalPanel});
    queue->enqueueNotification(note("Plain", first.get()), NotificationQueue::PostASAP);
    runOnePass();
    EXPECT_EQ(posted, QStringList{QStringLiteral("Plain/first")});
    RunLoop::current().runMode(RunLoopMode::ModalPanel, QDeadlineTimer(0));
    EXPECT_EQ(posted, (QStringList{QStringLiteral("Plain/first"), QStringLiteral("Modal/first")}));
}

TEST_F(NotificationQueueTest, DequeuingAndDestroyingTheQueuePostNothing)
{
    queue->enqueueNotification(note("Changed", first.get()), NotificationQueue::PostASAP);
    queue->enqueueNotification(note("Changed", second.get()), NotificationQueue::PostASAP);
    queue->dequeueNotificationsMatching(*note("Changed", nullptr), NotificationQueue::CoalescingOnName);
    EXPECT_EQ(queue->queuedCount(), 0u);
    queue->enqueueNotification(note("Late", first.get()), NotificationQueue::PostASAP);
    queue = nullptr;
    runOnePass();
    EXPECT_TRUE(posted.isEmpty());
}

TEST(NotificationQueueDefaultTest, TheDefaultQueuePostsToTheDefaultCentre)
{
    QStringList heard;
    const QString name = QStringLiteral("NotificationQueueDefaultTestPing");
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [&](Notification& notification) { heard << notification.name(); });
    NotificationQueue& queue = NotificationQueue::defaultQueue();
    EXPECT_EQ(&queue, &NotificationQueue::defaultQueue());
    queue.enqueueNotification(Notification::make(name), NotificationQueue::PostASAP);
    queue.enqueueNotification(Notification::make(name), NotificationQueue::PostASAP);
    RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(heard, QStringList{name});
}
