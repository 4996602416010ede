#pragma once

#include "KRWPUndoPlayback.h"

#include "Object.h"

#include <cstdint>

class KRWPController;
class KRWPStorage;
class KRWPUndoGroup;
class RZNodeModel;

/// A change of the site model that rides along in a text undo group, so that it undoes and
/// redoes together with the typing that caused it (renaming a blog entry by editing its title
/// text, for instance). It sits in the group as the prior object of an object transaction; the
/// text library plays it back when the group is undone or redone. A subclass applies its change
/// first and then lets this class put the step into the group being recorded at that moment, so
/// that the next playback applies the opposite value.
///
/// The step retains its node: the node lives at least as long as the text history that can
/// change it.
class RZUndoGroupPlaybacker : public Object, public KRWPUndoPlayback {
    TV_OBJECT(RZUndoGroupPlaybacker)
public:
    RZNodeModel* node() const { return mNode.get(); }

    /// Appends the step to the group as an object transaction of no table (not-found index, the
    /// step as prior object, no current object, update mode 1). The group keeps the step alive.
    /// A null group records nothing.
    void appendToGroup(KRWPUndoGroup* group, KRWPStorage* storage);
    /// Puts the step into the undo group that the controller's undo controller is recording.
    /// Without one (no controller, no current group) the step is not recorded again.
    void playBackWithUpdateMode(std::uint32_t updateMode, KRWPController* controller) override;

protected:
    explicit RZUndoGroupPlaybacker(RZNodeModel* node);
    ~RZUndoGroupPlaybacker() override;

private:
    Ref<RZNodeModel> mNode;
};
