#pragma once

class KRWPContainer;
class KRWPController;

/// What the delegate of an editing controller (a text box, a frame) may answer: what its text
/// may hold, and around the playback of an undo step. A delegate without it is not asked or told,
/// which is what the defaults answer.
class KRWPControllerDelegate {
public:
    virtual ~KRWPControllerDelegate() = default;

    /// Element kinds the controller's storage must refuse besides its own.
    virtual unsigned disallowedElementKindsForController(KRWPController* controller) const { return 0; }
    /// Whether a text box or cell may take in attachments that hold text of their own.
    virtual bool shouldAllowMoreNestedTextForController(KRWPController* controller) const { return false; }

    /// Whether the text may not be changed (a locked text box); drawables placed in it are
    /// locked with it.
    virtual bool controllerIsLocked(KRWPController* controller) const { return false; }

    virtual void pWillUndoRedo() {}
    virtual void pDidUndoRedo() {}
    /// Whether the delegate answers `pSetOverrideLock`.
    virtual bool respondsToSetOverrideLock() const { return false; }
    virtual void pSetOverrideLock(bool locked) {}
    /// The caret is about to leave the container by the keyboard (direction 0 backward,
    /// 1 forward, 2 toward the start, 3 toward the end); true when the delegate takes it.
    virtual bool keyboardNavigationWillExitContainer(KRWPController* controller, KRWPContainer* container,
                                                     int direction)
    {
        return false;
    }
};
