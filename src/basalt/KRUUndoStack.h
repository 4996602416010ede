#pragma once

#include "Object.h"

#include <QString>

class KRUUndoManager;
class KRUUndoObject;
class KRUUndoSession;

/// The history behind one direction of a `KRUUndoManager`: a chain of undo records, newest on top,
/// in which groups are delimited by begin and end marks.
///
/// The stack counts its nesting level (begin marks pushed and not yet closed) and its top-level
/// groups, which are the undo steps (a group counts from the moment its begin mark is pushed with
/// no group open). With a limit set, closing a top-level group beyond the limit drops the oldest.
///
/// Records leave the stack in two ways: popped for replay (no notice) or dropped (by the limit or
/// a removal), in which case each is told `willBePruned()` first.
///
/// Main thread only.
class KRUUndoStack : public Object {
    TV_OBJECT(KRUUndoStack)
public:
    static Ref<KRUUndoStack> make();

    /// Pushes a record. An active end mark closes a group: raises NSInternalInconsistencyException
    /// when none is open, and applies the limit when it closes a top-level group.
    void push(Ref<KRUUndoObject> record);
    void markBegin();
    void markEnd();

    /// Removes and answers the newest record, or null for an empty stack.
    Ref<KRUUndoObject> popUndoObject();
    /// Pops the newest top-level group, nested groups included, and replays its records newest
    /// first, skipping deactivated ones. Raises NSInternalInconsistencyException when a group is
    /// still open on top. Answers whether any record other than a mark was popped.
    bool popAndInvoke(KRUUndoManager& manager);

    KRUUndoObject* topUndoObject() const noexcept { return m_head; }
    /// The record below `record`.
    KRUUndoObject* next(const KRUUndoObject* record) const;

    unsigned nestingLevel() const noexcept { return m_nestingLevel; }
    unsigned count() const noexcept { return m_count; }
    unsigned max() const noexcept { return m_max; }
    /// Sets the limit on top-level groups (0: none) and drops the oldest groups beyond it.
    void setMax(unsigned max);

    /// The number of records, of active begin marks and of active end marks in the chain.
    unsigned deepCount() const;
    unsigned totalBeginMarks() const;
    unsigned totalEndMarks() const;
    /// Whether the newest record is an active begin mark directly on an active end mark.
    bool isBeginMarkFollowedByEndMark() const;
    /// Whether the record is the one that makes an undo session current when replayed.
    bool isBeginSession(const KRUUndoObject* record) const;

    /// The action name of the outermost open group or, with none open, of the newest top-level
    /// group; a null QString when there is no such group.
    QString groupIdentifier() const;
    /// Raises NSInternalInconsistencyException when the stack holds no group to name.
    void setGroupIdentifier(const QString& identifier);

    /// Drops every record.
    void removeAllObjects();
    /// Unlinks and drops one record of the chain; the level and the count are left alone.
    void removeObject(KRUUndoObject* record);
    /// Drops the records that act on `target`, and the marks of closed groups left empty by it.
    void removeAllObjectsWithTarget(const Object* target);

    /// Merges the open top-level group into the step before it, so that one undo replays both.
    /// Does nothing while the manager replays, when more than one group is open, or when a
    /// merged boundary lies above the previous step.
    void collapseCurrentGroupIntoPriorGroup(KRUUndoManager& manager);
    /// Deactivates every record that acts on the session, so replay skips them.
    void deactivateUndoSession(const KRUUndoSession* session, const KRUUndoManager& manager);

    QString description() const override;

protected:
    KRUUndoStack() = default;
    ~KRUUndoStack() override;

private:
    KRUUndoObject* beginMark() const;
    void removeBottom();
    /// Unlinks the newest record and answers it; the caller takes over the stack's count.
    KRUUndoObject* unlink(KRUUndoObject* record);
    static void releaseUndoObject(KRUUndoObject* record);

    KRUUndoObject* m_head = nullptr;
    unsigned m_max = 0;
    unsigned m_count = 0;
    unsigned m_nestingLevel = 0;
};
