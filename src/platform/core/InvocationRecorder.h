#pragma once

#include "Object.h"

class UndoManager;

/// What `UndoManager::prepareWithInvocationTarget` answers. A message sent to it by selector is not
/// run: it is recorded, with the prepared target, as the inverse of the change being made.
///
///     undoManager.prepareWithInvocationTarget(page).perform(Selector("setTitle:"), {oldTitle});
///
/// Use it at once; it refers to the manager without keeping it alive.
class InvocationRecorder {
public:
    /// Records the message (see `UndoManager::forwardInvocation`).
    void perform(Selector selector, Arguments arguments = {}) const;

private:
    friend class UndoManager;
    explicit InvocationRecorder(UndoManager& manager) noexcept : m_manager(&manager) {}

    UndoManager* m_manager;
};
