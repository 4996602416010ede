#include "KRUNotificationCollector.h"

#include "KRUNotificationCollectorHost.h"
#include "KRUUndoManager.h"

#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

/// Keeps every notification but those named "Refused", and lends its undo manager.
class CollectingHost : public Object, public KRUNotificationCollectorHost {
    TV_OBJECT(CollectingHost)
public:
    static Ref<CollectingHost> make() { return Ref<CollectingHost>::adopt(new CollectingHost); }

    bool collector(KRUNotificationCollector&, Notification& notification) override
    {
        ++asked;
        return notification.name() != QStringLiteral("Refused");
    }
    UndoManager* undoManager() override { return manager.get(); }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    int asked = 0;
protected:
    ~CollectingHost() override = default;
};
TV_DEFINE_CLASS(CollectingHost, Object)

QStringList namesOf(const std::vector<Ref<Notification>>& notifications)
{
    QStringList names;
    for (const Ref<Notification>& notification : notifications)
        names.append(notification->name());
    return names;
}

/// A centre of the test's own, and the collector's begin and end notifications posted on it.
class KRUNotificationCollectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& name : {KRUCollectionsBeginningNotification, KRUCollectionsEndingNotification}) {
            tokens.push_back(center->addObserver(name, nullptr, [this](Notification& notification) {
                announced.append(notification.name());
                EXPECT_EQ(notification.sender(), collector.get());
                EXPECT_EQ(notification.userInfo(), nullptr);
            }));
        }
    }
    void TearDown() override { UndoManager::endTopLevelGroupings(); }

    Ref<NotificationCenter> center = NotificationCenter::make();
    Ref<CollectingHost> host = CollectingHost::make();
    Ref<KRUNotificationCollector> collector = KRUNotificationCollector::make(QStringLiteral("styles"), host, center.get());
    Ref<Object> sender = CollectingHost::make();
    std::vector<NotificationToken> tokens;
    QStringList announced;
};

} // namespace

TEST_F(KRUNotificationCollectorTest, BatchBecomesOneBeginAndOneEnd)
{
    collector->collectNotificationsWithName(QStringLiteral("Changed"), sender.get());
    collector->collectNotificationsWithName(QStringLiteral("Refused"), nullptr);
    center->postNotificationName(QStringLiteral("Changed"), sender.get());
    EXPECT_TRUE(collector->notifications().empty()) << "not collecting yet";
    EXPECT_EQ(host->asked, 0);

    collector->beginCollecting();
    EXPECT_TRUE(collector->isCollecting());
    for (int change = 0; change < 3; ++change)
        center->postNotificationName(QStringLiteral("Changed"), sender.get());
    center->postNotificationName(QStringLiteral("Changed"), host.get()); // another sender: not observed
    center->postNotificationName(QStringLiteral("Refused"), sender.get());
    center->postNotificationName(QStringLiteral("Other"), sender.get());
    collector->notificationCallback(nullptr);
    collector->endCollecting();

    EXPECT_EQ(announced, (QStringList{KRUCollectionsBeginningNotification, KRUCollectionsEndingNotification}));
    EXPECT_EQ(namesOf(collector->notifications()), QStringList(3, QStringLiteral("Changed")));
    EXPECT_EQ(host->asked, 4) << "the host decides on each observed notification";
    EXPECT_FALSE(collector->isCollecting());

    center->postNotificationName(QStringLiteral("Changed"), sender.get());
    EXPECT_EQ(collector->notifications().size(), 3u) << "the list stays after the end, and nothing joins it";
    collector->beginCollecting();
    EXPECT_TRUE(collector->notifications().empty()) << "the next begin empties it";
    collector->ignoreNotificationsWithName(QStringLiteral("Changed"), sender.get());
    center->postNotificationName(QStringLiteral("Changed"), sender.get());
    EXPECT_TRUE(collector->notifications().empty()) << "ignored";
    collector->endCollecting();
}

TEST_F(KRUNotificationCollectorTest, UndoReopensAndClosesTheWindow)
{
    collector->collectNotificationsWithName(QStringLiteral("Changed"), nullptr);
    collector->beginCollecting();
    center->postNotificationName(QStringLiteral("Changed"), sender.get());
    UndoManager::endTopLevelGroupings();

    host->manager->undo();
    EXPECT_FALSE(collector->isCollecting()) << "undoing the begin ends collecting";
    EXPECT_EQ(collector->notifications().size(), 1u);
    host->manager->redo();
    EXPECT_TRUE(collector->isCollecting()) << "redoing begins again";
    EXPECT_TRUE(collector->notifications().empty());
    collector->endCollecting();
    UndoManager::endTopLevelGroupings();
    host->manager->undo();
    EXPECT_TRUE(collector->isCollecting()) << "undoing the end begins again";
    collector->endCollecting();
}

TEST_F(KRUNotificationCollectorTest, ACollectorThatGoesTakesItsUndoRecordsWithIt)
{
    const Ref<NotificationCenter> ownCenter = NotificationCenter::make();
    Ref<KRUNotificationCollector> passing = KRUNotificationCollector::make(QStringLiteral("passing"), host, ownCenter.get());
    passing->beginCollecting();
    UndoManager::endTopLevelGroupings();
    ASSERT_TRUE(host->manager->canUndo());

    passing.reset();
    EXPECT_FALSE(host->manager->canUndo()) << "no record is left to call the collector that went";
}

TEST_F(KRUNotificationCollectorTest, EditingTheListDirectly)
{
    const Ref<Notification> a = Notification::make(QStringLiteral("A"));
    const Ref<Notification> b = Notification::make(QStringLiteral("B"));
    collector->addNotification(a);
    collector->addNotification(b);
    collector->addNotification(a);
    collector->removeNotification(a.get());
    EXPECT_EQ(namesOf(collector->notifications()), QStringList{QStringLiteral("B")});
    collector->removeAllNotifications();
    EXPECT_TRUE(collector->notifications().empty());

    EXPECT_EQ(collector->identifier(), QStringLiteral("styles"));
    collector->setIdentifier(QStringLiteral("other"));
    EXPECT_EQ(collector->identifier(), QStringLiteral("other"));
    collector->setHost(nullptr);
    EXPECT_EQ(collector->host(), nullptr);
    EXPECT_EQ(host->refCount(), 1) << "the collector let its host go";
}

TEST_F(KRUNotificationCollectorTest, MisuseIsReportedAndWorkGoesOn)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    collector->endCollecting();
    collector->beginCollecting();
    collector->beginCollecting();
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Can't end collecting while not collecting.")));
    EXPECT_TRUE(messages[1].endsWith(QStringLiteral("Can't begin collecting while already collecting.")));
    EXPECT_TRUE(collector->isCollecting());
    collector->endCollecting();

    const Ref<KRUNotificationCollector> fallback = KRUNotificationCollector::make(QStringLiteral("x"), nullptr, nullptr);
    EXPECT_EQ(&fallback->notificationCenter(), &NotificationCenter::defaultCenter());
    ASSERT_EQ(log.messages().size(), 3);
    EXPECT_TRUE(log.messages()[2].endsWith(QStringLiteral("nil passed as notification center in initWithIdentifier")));

    const Ref<KRUNotificationCollector> plain = KRUNotificationCollector::make();
    EXPECT_EQ(plain->identifier(), QStringLiteral(""));
    EXPECT_FALSE(plain->identifier().isNull());
    plain->beginCollecting(); // without a host: nothing to ask, nothing to register
    EXPECT_FALSE(plain->shouldCollectNotification(Notification::make(QStringLiteral("A")).get()));
    plain->endCollecting();
}

TEST_F(KRUNotificationCollectorTest, StopsObservingWhenItGoes)
{
    const int before = center->observerCount();
    {
        const Ref<KRUNotificationCollector> shortLived = KRUNotificationCollector::make(QString(), host, center.get());
        shortLived->collectNotificationsWithName(QStringLiteral("Changed"), nullptr);
        EXPECT_EQ(center->observerCount(), before + 1);
    }
    EXPECT_EQ(center->observerCount(), before);
}
