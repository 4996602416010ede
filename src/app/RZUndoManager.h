#pragma once

#include "KRUUndoManager.h"

#include <QString>

/// Posted with the manager as sender after every action was removed, so that those who keep
/// references into the history (the site document's node of the open group) can drop them.
extern const QString RZUndoManagerDidRemoveAllActionsNotification; // "RZUndoManagerDidRemoveAllActionsNotification"

/// The site documents' undo manager: the shared one of every document, which also tells its
/// observers when all actions are removed. Main thread only.
class RZUndoManager : public KRUUndoManager {
    TV_OBJECT(RZUndoManager)
public:
    static Ref<RZUndoManager> make();
    RZUndoManager();

    void removeAllActions() override;

protected:
    ~RZUndoManager() override;
};
