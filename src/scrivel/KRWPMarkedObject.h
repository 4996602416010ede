#pragma once

class KRWPStorage;

/// What an object in a storage's tables may answer when the storage processes its marks after
/// an edit. An object without it is told only through its document messages.
class KRWPMarkedObject {
public:
    virtual ~KRWPMarkedObject() = default;

    virtual void wasAddedToStorage(KRWPStorage* storage) {}
    virtual void wasRemovedFromStorage(KRWPStorage* storage) {}
    /// Whether the object hears of its marks only when the controller stops editing.
    virtual bool wantsEndedEditingMarkProcessing() const { return false; }
    /// Whether the object answers `endedEditingWithMark`.
    virtual bool respondsToEndedEditingWithMark() const { return false; }
    virtual void endedEditingWithMark(int mark, KRWPStorage* storage) {}
};
