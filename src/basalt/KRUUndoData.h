#pragma once

#include "Object.h"

class KRUUndoSession;
class KRUUndoStack;

/// The history and session state of one `KRUUndoManager`; the switches (registration count,
/// direction, grouping by event, run-loop modes) live in the manager's base.
class KRUUndoData : public Object {
    TV_OBJECT(KRUUndoData)
public:
    static Ref<KRUUndoData> make();

    /// The session begun but not yet used by a registration, and the one being recorded or replayed.
    Ref<KRUUndoSession> pendingSession;
    Ref<KRUUndoSession> currentSession;
    const Ref<KRUUndoStack> undoStack;
    const Ref<KRUUndoStack> redoStack;

protected:
    KRUUndoData();
    ~KRUUndoData() override;
};
