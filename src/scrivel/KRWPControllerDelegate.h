#pragma once

/// What the delegate of an editing controller (a text box, a frame) may answer around the
/// playback of an undo step. A delegate without it is not told.
class KRWPControllerDelegate {
public:
    virtual ~KRWPControllerDelegate() = default;

    virtual void pWillUndoRedo() {}
    virtual void pDidUndoRedo() {}
    /// Whether the delegate answers `pSetOverrideLock`.
    virtual bool respondsToSetOverrideLock() const { return false; }
    virtual void pSetOverrideLock(bool locked) {}
};
