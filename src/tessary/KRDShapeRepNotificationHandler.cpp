#include "KRDShapeRepNotificationHandler.h"

#include "KRDDrawableInfo.h"
#include "KRDShapeInfo.h"
#include "KRDShapeRep.h"

#include "Notification.h"
#include "NotificationCenter.h"

TV_DEFINE_CLASS(KRDShapeRepNotificationHandler, KRDRepNotificationHandler)

Ref<KRDShapeRepNotificationHandler> KRDShapeRepNotificationHandler::create()
{
    Ref<KRDShapeRepNotificationHandler> handler
        = Ref<KRDShapeRepNotificationHandler>::adopt(new KRDShapeRepNotificationHandler);
    KRDShapeRepNotificationHandler* self = handler.get();
    handler->m_textNeedsDisplay = NotificationCenter::defaultCenter().addObserver(
        KRDTextNeedsDisplayNotification, nullptr, [self](Notification& notification) {
            for (KRDDrawableRep* rep : self->repsForInfo(objectCast<KRDDrawableInfo>(notification.sender())))
                if (auto* shapeRep = objectCast<KRDShapeRep>(rep))
                    shapeRep->textNeedsDisplay(notification);
        });
    return handler;
}
