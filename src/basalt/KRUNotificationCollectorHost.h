#pragma once

class KRUNotificationCollector;
class Notification;
class UndoManager;

/// What a `KRUNotificationCollector` asks of the object it collects for.
class KRUNotificationCollectorHost {
public:
    /// Whether the collector should keep the notification ("collector:shouldCollectNotification:").
    virtual bool collector(KRUNotificationCollector& collector, Notification& notification) = 0;
    /// Where the collector's begin and end register their inverses; null for none.
    virtual UndoManager* undoManager() = 0;

protected:
    ~KRUNotificationCollectorHost() = default;
};
