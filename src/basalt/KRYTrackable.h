#pragma once

// The names of the change-tracking notifications and of their user-information keys. The text
// library posts and observes them; they are defined once, here.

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
