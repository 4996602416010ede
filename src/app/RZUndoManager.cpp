#include "RZUndoManager.h"

#include "NotificationCenter.h"

const QString RZUndoManagerDidRemoveAllActionsNotification = QStringLiteral("RZUndoManagerDidRemoveAllActionsNotification");

TV_DEFINE_CLASS(RZUndoManager, KRUUndoManager)

Ref<RZUndoManager> RZUndoManager::make()
{
    return makeRef<RZUndoManager>();
}

RZUndoManager::RZUndoManager() = default;

RZUndoManager::~RZUndoManager() = default;

void RZUndoManager::removeAllActions()
{
    KRUUndoManager::removeAllActions();
    NotificationCenter::defaultCenter().postNotificationName(RZUndoManagerDidRemoveAllActionsNotification, this);
}
