#pragma once

#include "Object.h"

#include <cstdint>

class KRWPController;
class KRWPUndoController;
class KRWPUndoGroup;

/// The scope of one undoable change of text, from anywhere in the system: made, it opens a
/// bracket of the undo kind on the controller's undo controller; dropped, it commits the group
/// the bracket opened when anything was recorded (taking the pending action name as its title),
/// closes the bracket and, when nothing was recorded, ends typing's run.
///
///     {
///         Ref<TrackUndo> undo = TrackUndo::create(kind, controller);
///         storage->replaceCharactersInRange(range, text);
///     } // one undo step
///
/// It holds a group only when its bracket opened one: a refused, nested or merged bracket has
/// none, counts 0 and commits nothing.
class TrackUndo : public Object {
    TV_OBJECT(TrackUndo)
public:
    static Ref<TrackUndo> create(int kind, KRWPController* controller);
    /// For an automatic change right after an edit: the undo manager's open grouping is closed
    /// and a new one begun, so that the change is a step of its own, of kind 18.
    static Ref<TrackUndo> CreateTrackUndo(KRWPController* controller);

    KRWPUndoGroup* undoGroup() const { return m_currentUndoGroup.get(); }
    std::uint32_t count() const;
    /// Commits the group now; the scope's end commits nothing more.
    void commit();
    /// Drops the group and what it recorded.
    void cancel();

protected:
    TrackUndo(int kind, KRWPController* controller);
    ~TrackUndo() override;

private:
    Ref<KRWPUndoGroup> m_currentUndoGroup;
    Ref<KRWPUndoController> m_undoController;
};
