#pragma once

#include "Object.h"

#include <QString>

#include <vector>

class Notification;
class NotificationCenter;
class UndoManager;

/// Posted by a collector on its centre, with itself as sender and no user info, when it begins
/// and when it ends collecting.
extern const QString KRUCollectionsBeginningNotification; // "KRUCollectionsBeginning"
extern const QString KRUCollectionsEndingNotification;    // "KRUCollectionsEnding"

/// Records the notifications of chosen names and senders that arrive between `beginCollecting`
/// and `endCollecting` and that its host wants kept, so that a batch of changes can be announced
/// as one begin and one end. Beginning and ending register each other as their undo with the
/// host's undo manager, so undoing an edit reopens or closes the collecting window as it was.
///
/// The host is an object adopting `KRUNotificationCollectorHost`; it is retained, as are the
/// centre and the collected notifications. The collector stops observing when it goes.
/// Main thread only.
class KRUNotificationCollector : public Object {
    TV_OBJECT(KRUNotificationCollector)
public:
    /// Identifier "", no host, the default centre.
    static Ref<KRUNotificationCollector> make();
    static Ref<KRUNotificationCollector> make(const QString& identifier, Ref<Object> host);
    /// A null centre is reported and the default centre used.
    static Ref<KRUNotificationCollector> make(const QString& identifier, Ref<Object> host, NotificationCenter* center);

    const QString& identifier() const noexcept { return mIdentifier; }
    void setIdentifier(const QString& identifier);
    Object* host() const noexcept { return mHost.get(); }
    void setHost(Ref<Object> host);
    const std::vector<Ref<Notification>>& notifications() const noexcept { return mNotifications; }
    NotificationCenter& notificationCenter() const noexcept { return *mNotificationCenter; }
    bool isCollecting() const noexcept { return mIsCollecting; }

    void addNotification(Ref<Notification> notification);
    /// Removes every occurrence of the notification.
    void removeNotification(const Notification* notification);
    void removeAllNotifications();

    /// Observes notifications of that name (null: any) from that sender (null: any).
    void collectNotificationsWithName(const QString& name, Object* sender);
    void ignoreNotificationsWithName(const QString& name, Object* sender);

    /// Announces the beginning, empties the collected list and starts collecting.
    void beginCollecting();
    /// Stops collecting and announces the end; the collected list stays until the next begin.
    void endCollecting();

    /// True only while collecting, for a notification the host wants kept.
    virtual bool shouldCollectNotification(Notification* notification);
    virtual void collectNotification(Ref<Notification> notification);
    /// Where observed notifications arrive.
    void notificationCallback(Notification* notification);

protected:
    KRUNotificationCollector(const QString& identifier, Ref<Object> host, Ref<NotificationCenter> center);
    ~KRUNotificationCollector() override;

private:
    /// Where begin and end register their inverses: the host's undo manager, if it has one.
    UndoManager* hostUndoManager() const;

    QString mIdentifier;
    std::vector<Ref<Notification>> mNotifications;
    bool mIsCollecting = false;
    Ref<Object> mHost;
    Ref<NotificationCenter> mNotificationCenter;
};
