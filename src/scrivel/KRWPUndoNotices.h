#pragma once

class KRWPStorage;

/// What an object in a storage's tables (an attachment, a field) may answer to hear, before undo
/// plays a change back, that the change is about to bring it back into the storage or take it
/// out. An object without it is not told.
class KRWPUndoNotices {
public:
    virtual ~KRWPUndoNotices() = default;

    virtual void undoWillAddToStorage(KRWPStorage* storage) {}
    virtual void undoWillRemoveFromStorage(KRWPStorage* storage) {}
};
