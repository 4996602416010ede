#pragma once

#include "KRDRepNotificationHandler.h"

#include "NotificationToken.h"

/// The handler of shape views: besides the base's map, it passes a shape's
/// `KRDTextNeedsDisplayNotification` (from any object, on the default centre) to the shape's reps.
class KRDShapeRepNotificationHandler : public KRDRepNotificationHandler {
    TV_OBJECT(KRDShapeRepNotificationHandler)
public:
    static Ref<KRDShapeRepNotificationHandler> create();

protected:
    KRDShapeRepNotificationHandler() = default;
    ~KRDShapeRepNotificationHandler() override = default;

private:
    NotificationToken m_textNeedsDisplay;
};
