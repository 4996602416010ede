#include "KRUUndoManagerAdditions.h"

#include "KRUUndoManager.h"

#include "NotificationCenter.h"
#include "UndoManager.h"

bool isUndoingOrRedoing(const UndoManager& manager)
{
    return manager.isUndoing() || manager.isRedoing();
}

void postStopCoalescingNotification(UndoManager& manager)
{
    NotificationCenter::defaultCenter().postNotificationName(KRUUndoManagerStopCoalescingNotification, &manager);
}
