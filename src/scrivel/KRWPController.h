#pragma once

#include "Object.h"

class KRWPChangeController;
class KRWPStorage;

/// The editing controller of a storage, as far as the storage asks it: its change controller,
/// whether it is editing or replaying undo, and the calls with which the storage lets it go or
/// hands it work. The editing library completes it.
class KRWPController : public Object {
    TV_OBJECT(KRWPController)
public:
    /// None when changes are not tracked.
    virtual KRWPChangeController* changeController() const { return nullptr; }
    /// Whether the controller's undo controller is playing a group back.
    virtual bool isInUndoRedo() const { return false; }
    virtual bool isEditing() const { return false; }
    /// The storage lets go of the controller (replaced, or destroyed).
    virtual void killStorage() {}
    virtual void cleanupFirstResponder() {}
    virtual void autoUpdateSmartFieldsWithDocument(Object* document) {}

protected:
    KRWPController() = default;
    ~KRWPController() override = default;
};
