#include "KRYTrackable.h"

const QString KRYTrackingStartNotification = QStringLiteral("KRYTrStart");
const QString KRYTrackingStopNotification = QStringLiteral("KRYTrStop");
const QString KRYTrackingSuspendNotification = QStringLiteral("KRYTrSuspend");
const QString KRYTrackingResumeNotification = QStringLiteral("KRYTrResume");
const QString KRYTrackingChangeAddedNotification = QStringLiteral("KRYTrChgAdded");
const QString KRYTrackingChangeRemovedNotification = QStringLiteral("KRYTrChgRemoved");
const QString KRYTrackingChangeUpdatedNotification = QStringLiteral("KRYTrChgUpdated");
const QString KRYTrackingChangesMovedNotification = QStringLiteral("KRYTrChgsMoved");
const QString KRYTrackingNotificationUserInfoChange = QStringLiteral("KRYTrUIChange");
const QString KRYTrackingNotificationUserInfoChangeArray = QStringLiteral("KRYTrUIChangeArray");
const QString KRYTrackingNotificationUserInfoStorage = QStringLiteral("KRYTrUIStorage");
