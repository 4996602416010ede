#include "KRUNotificationCollector.h"

#include "KRUAssert.h"
#include "KRUNotificationCollectorHost.h"

#include "Notification.h"
#include "NotificationCenter.h"
#include "UndoManager.h"

#include <algorithm>

const QString KRUCollectionsBeginningNotification = QStringLiteral("KRUCollectionsBeginning");
const QString KRUCollectionsEndingNotification = QStringLiteral("KRUCollectionsEnding");

namespace {

const Selector& notificationCallbackSelector()
{
    static const Selector selector("notificationCallback:");
    return selector;
}
const Selector& beginCollectingSelector()
{
    static const Selector selector("beginCollecting");
    return selector;
}
const Selector& endCollectingSelector()
{
    static const Selector selector("endCollecting");
    return selector;
}

} // namespace

const Class& KRUNotificationCollector::staticClass()
{
    // The centre delivers by selector, and the undo records replay begin and end by selector.
    static const Class* record = [] {
        auto* cls = new Class("KRUNotificationCollector", &Object::staticClass());
        cls->addMethod(notificationCallbackSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            auto* notification = objectCast<Notification>(arguments.empty() ? nullptr : arguments[0].get());
            static_cast<KRUNotificationCollector&>(self).notificationCallback(notification);
            return nullptr;
        });
        cls->addMethod(beginCollectingSelector(), [](Object& self, const Arguments&) -> Ref<Object> {
            static_cast<KRUNotificationCollector&>(self).beginCollecting();
            return nullptr;
        });
        cls->addMethod(endCollectingSelector(), [](Object& self, const Arguments&) -> Ref<Object> {
            static_cast<KRUNotificationCollector&>(self).endCollecting();
            return nullptr;
        });
        return cls;
    }();
    return *record;
}

const Class& KRUNotificationCollector::objectClass() const
{
    return staticClass();
}

[[maybe_unused]] static const Class& kruNotificationCollectorRegistration = KRUNotificationCollector::staticClass();

KRUNotificationCollector::KRUNotificationCollector(const QString& identifier, Ref<Object> host,
    Ref<NotificationCenter> center)
    : mIdentifier(identifier), mHost(std::move(host)), mNotificationCenter(std::move(center))
{
}

KRUNotificationCollector::~KRUNotificationCollector()
{
    mNotificationCenter->removeObserver(this);
    // The begin and end records do not keep their target alive: left behind, an undo would call a
    // collector that is gone.
    if (UndoManager* undoManager = hostUndoManager())
        undoManager->removeAllActionsWithTarget(this);
}

UndoManager* KRUNotificationCollector::hostUndoManager() const
{
    auto* host = dynamic_cast<KRUNotificationCollectorHost*>(mHost.get());
    return host ? host->undoManager() : nullptr;
}

Ref<KRUNotificationCollector> KRUNotificationCollector::make()
{
    return make(QStringLiteral(""), nullptr);
}

Ref<KRUNotificationCollector> KRUNotificationCollector::make(const QString& identifier, Ref<Object> host)
{
    return make(identifier, std::move(host), &NotificationCenter::defaultCenter());
}

Ref<KRUNotificationCollector> KRUNotificationCollector::make(const QString& identifier, Ref<Object> host,
    NotificationCenter* center)
{
    KRU_CASSERT(center, "nil passed as notification center in initWithIdentifier");
    if (!center)
        center = &NotificationCenter::defaultCenter();
    return Ref<KRUNotificationCollector>::adopt(
        new KRUNotificationCollector(identifier, std::move(host), Ref<NotificationCenter>::retain(center)));
}

void KRUNotificationCollector::setIdentifier(const QString& identifier)
{
    mIdentifier = identifier;
}

void KRUNotificationCollector::setHost(Ref<Object> host)
{
    if (host == mHost)
        return;
    mHost = std::move(host);
}

void KRUNotificationCollector::addNotification(Ref<Notification> notification)
{
    if (notification)
        mNotifications.push_back(std::move(notification));
}

void KRUNotificationCollector::removeNotification(const Notification* notification)
{
    if (!notification)
        return;
    std::erase_if(mNotifications,
        [notification](const Ref<Notification>& kept) { return kept->isEqual(notification); });
}

void KRUNotificationCollector::removeAllNotifications()
{
    mNotifications.clear();
}

void KRUNotificationCollector::collectNotificationsWithName(const QString& name, Object* sender)
{
    mNotificationCenter->addObserver(this, notificationCallbackSelector(), name, sender);
}

void KRUNotificationCollector::ignoreNotificationsWithName(const QString& name, Object* sender)
{
    mNotificationCenter->removeObserver(this, name, sender);
}

void KRUNotificationCollector::beginCollecting()
{
    KRU_ASSERT(!mIsCollecting, "Can't begin collecting while already collecting.");
    const Ref<KRUNotificationCollector> self = Ref<KRUNotificationCollector>::retain(this);
    mNotificationCenter->postNotificationName(KRUCollectionsBeginningNotification, this);
    mIsCollecting = true;
    mNotifications.clear();
    if (UndoManager* undoManager = hostUndoManager())
        undoManager->registerUndo(this, endCollectingSelector(), nullptr);
}

void KRUNotificationCollector::endCollecting()
{
    KRU_ASSERT(mIsCollecting, "Can't end collecting while not collecting.");
    const Ref<KRUNotificationCollector> self = Ref<KRUNotificationCollector>::retain(this);
    mIsCollecting = false;
    mNotificationCenter->postNotificationName(KRUCollectionsEndingNotification, this);
    if (UndoManager* undoManager = hostUndoManager())
        undoManager->registerUndo(this, beginCollectingSelector(), nullptr);
}

bool KRUNotificationCollector::shouldCollectNotification(Notification* notification)
{
    if (!mIsCollecting || !notification)
        return false;
    auto* host = dynamic_cast<KRUNotificationCollectorHost*>(mHost.get());
    return host && host->collector(*this, *notification);
}

void KRUNotificationCollector::collectNotification(Ref<Notification> notification)
{
    addNotification(std::move(notification));
}

void KRUNotificationCollector::notificationCallback(Notification* notification)
{
    if (shouldCollectNotification(notification))
        collectNotification(Ref<Notification>::retain(notification));
}
