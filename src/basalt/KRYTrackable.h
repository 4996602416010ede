#pragma once

// The names of the change-tracking notifications and of their user-information keys. The text
// library posts and observes them; they are defined once, here.

#include "Object.h"

#include <QString>

extern const QString KRYTrackingStartNotification;                // "KRYTrStart"
extern const QString KRYTrackingStopNotification;                 // "KRYTrStop"
extern const QString KRYTrackingSuspendNotification;              // "KRYTrSuspend"
extern const QString KRYTrackingResumeNotification;               // "KRYTrResume"
extern const QString KRYTrackingChangeAddedNotification;          // "KRYTrChgAdded"
extern const QString KRYTrackingChangeRemovedNotification;        // "KRYTrChgRemoved"
extern const QString KRYTrackingChangeUpdatedNotification;        // "KRYTrChgUpdated"
extern const QString KRYTrackingChangesMovedNotification;         // "KRYTrChgsMoved"
extern const QString KRYTrackingNotificationUserInfoChange;       // "KRYTrUIChange"
extern const QString KRYTrackingNotificationUserInfoChangeArray;  // "KRYTrUIChangeArray"
extern const QString KRYTrackingNotificationUserInfoStorage;      // "KRYTrUIStorage"

/// An object that may record the changes made to it for review (change tracking).
class KRYTrackable {
public:
    virtual ~KRYTrackable() = default;

    virtual bool isTrackingChanges() const = 0;
    /// The session changes are recorded in, or null.
    virtual Ref<Object> currentChangeTrackingSession() const = 0;
    virtual bool changeTrackingHasChanges() const = 0;
    /// The recorded changes (an array), or null.
    virtual Ref<Object> changeTrackingChanges() const = 0;
};
