#pragma once

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Class;
class KRWPController;
class KRWPDisplayState;
class KRWPStorage;
class KRWPUndoController;
class KRWPUndoGroupCore;
class KRWPUndoTransaction;

/// One undo step as far as text is concerned: every transaction that one user action recorded
/// in one storage, with the action's undo kind, its menu title, the display state to restore
/// and, for body text, the group of the footnote storage's changes. It owns its
/// `KRWPUndoGroupCore`, which the storage's tables record into while the group is the storage's
/// current one. Without a core (it could not be made) every query answers the neutral value and
/// every append is ignored.
class KRWPUndoGroup : public Object {
    TV_OBJECT(KRWPUndoGroup)
public:
    static Ref<KRWPUndoGroup> create(int undoKind, int wpKind);

    KRWPUndoGroupCore* undoGroupCore() const { return m_core.get(); }
    int undoKind() const;
    /// A different kind starts a new run of typing.
    void setUndoKind(int kind);
    QString actionString() const;
    void setActionString(const QString& string);
    KRWPDisplayState* displayState() const;
    /// None is ignored.
    void setDisplayState(KRWPDisplayState* state);
    bool committed() const;
    void setCommitted(bool committed);
    void setUndoController(KRWPUndoController* controller);
    KRWPUndoGroup* footnoteUndoGroup() const;
    std::uint32_t count() const;
    /// Whether the group recorded a change: a transaction other than the processing of marks,
    /// which every bracket records on opening.
    bool hasChanges() const;
    const std::vector<KRWPUndoTransaction>* transactions() const;

    bool isCoalescingTransactions() const;
    void setIsCoalescingTransactions(bool flag);
    void clearCoalescingTransactions();
    void validateCoalescingTransactions();
    void setIsSettingMark(bool flag);
    void setHasMark(bool flag);
    void flushCoalescedTransactions();

    void appendEditTransaction(KRWPStorage* storage, const QString& newString, Range range);
    void appendOffsetDeltaTransaction(KRWPStorage* storage, std::uint32_t identifier, std::uint32_t tableClass,
                                      std::uint32_t index, std::int32_t delta);
    void appendObjectTransaction(KRWPStorage* storage, std::uint32_t identifier, std::uint32_t tableClass,
                                 std::uint32_t index, Object* priorObject, Object* currentObject,
                                 std::uint32_t updateMode);
    void appendObjectTransaction(KRWPStorage* storage, std::uint32_t index, Object* priorObject,
                                 Object* currentObject, std::uint32_t updateMode);
    void appendShiftTablesTransaction(std::uint32_t slotIndex, std::uint32_t updateMode);
    void appendProcessMarkedObjectsTransaction(KRWPStorage* storage, const Class* objectClass,
                                               bool includingSections);
    void privateAppendTransaction(const KRWPUndoTransaction& transaction);

    /// Warns the objects of every transaction, first to last, before any is played back.
    void prepareToPlayback(KRWPController* controller);
    void playBackItemAtIndex(std::uint32_t i, KRWPController* controller);

    bool willCoalesceEdit() const;
    /// The group's reserved range: not-found, as no operation sets it. The range the open typing
    /// run covers is the core's merging state (`coalescingRange`), which only the merge rules read.
    Range coalescedRange() const;
    bool canEndEditingOnChildAttachment() const;
    bool isMakeEmpty() const;
    bool isMakeEmptyNoLayout() const;
    bool shouldCaptureSmartField() const;
    /// Runs the update of the captured field again and records the selection that follows it.
    void updateField(KRWPController* controller);
    QString description() const override;

protected:
    KRWPUndoGroup(int undoKind, int wpKind);
    ~KRWPUndoGroup() override;

private:
    std::unique_ptr<KRWPUndoGroupCore> m_core;
};
