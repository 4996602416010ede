#pragma once

#include "UndoManager.h"

/// Turns undo registration off on a manager for its lifetime and on again however the scope ends
/// (an exception included). Without a manager it does nothing. Loading, unloading, upgrades and
/// repairs of pages run inside one, so that they never become undo steps.
class RZUndoRegistrationPause {
public:
    explicit RZUndoRegistrationPause(UndoManager* manager) : mManager(manager)
    {
        if (mManager)
            mManager->disableUndoRegistration();
    }
    ~RZUndoRegistrationPause()
    {
        if (mManager)
            mManager->enableUndoRegistration();
    }
    RZUndoRegistrationPause(const RZUndoRegistrationPause&) = delete;
    RZUndoRegistrationPause& operator=(const RZUndoRegistrationPause&) = delete;

private:
    UndoManager* mManager;
};
