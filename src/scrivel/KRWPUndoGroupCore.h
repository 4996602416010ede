#pragma once

#include "KRWPUndoTransaction.h"

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

class Class;
class KRWPAttribute;
class KRWPDisplayState;
class KRWPParagraphAttribute;
class KRWPStorage;
class KRWPUndoController;
class KRWPUndoGroup;

/// The state and the appenders of one undo group, which the attribute tables of the storage
/// reach through a plain pointer so that recording costs no message dispatch. Transactions are
/// kept in recording order.
///
/// While coalescing transactions is on (typing, backspacing and forward deleting), successive
/// edits merge into one edit transaction and successive offset deltas of one table and record
/// into one offset-delta transaction. Appending any attribute, paragraph, object or shift-tables
/// transaction stops coalescing for the rest of the group's life.
class KRWPUndoGroupCore {
public:
    /// A core for the undo kind; one of a body text (storage kind 0) also makes the group that
    /// records the footnote storage's changes.
    KRWPUndoGroupCore(int undoKind, int wpKind);
    ~KRWPUndoGroupCore();
    KRWPUndoGroupCore(const KRWPUndoGroupCore&) = delete;
    KRWPUndoGroupCore& operator=(const KRWPUndoGroupCore&) = delete;

    // Appending. Each builds the transaction and appends a copy.
    void AppendTransaction(const KRWPUndoTransaction& transaction);
    /// The replacement of `range` of the storage's text by `newString`, merged into the run of
    /// typing or deleting when coalescing.
    void AppendEditTransaction(KRWPStorage* storage, const QString& newString, Range range);
    void AppendAttributeTransaction(std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                                    const KRWPAttribute* oldRecord, const KRWPAttribute* newRecord,
                                    std::uint32_t updateMode);
    void AppendParagraphTransaction(std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                                    const KRWPParagraphAttribute* oldRecord, std::uint32_t updateMode);
    void AppendOffsetDeltaTransaction(KRWPStorage* storage, std::uint32_t identifier, std::uint32_t tableClass,
                                      std::uint32_t index, std::int32_t delta);
    void AppendObjectTransaction(KRWPStorage* storage, std::uint32_t identifier, std::uint32_t tableClass,
                                 std::uint32_t index, Object* priorObject, Object* currentObject,
                                 std::uint32_t updateMode);
    void AppendObjectTransaction(KRWPStorage* storage, std::uint32_t index, Object* priorObject,
                                 Object* currentObject, std::uint32_t updateMode);
    /// A self-playing object (mode 1, no table).
    void AppendObjectTransaction(Object* object);
    /// `slotIndex` is the slot that `ShiftTablesUp` or `ShiftTablesDown` took: mode 0 for a slot
    /// inserted, 2 for a slot removed.
    void AppendShiftTablesTransaction(std::uint32_t slotIndex, std::uint32_t updateMode);
    void AppendProcessMarkedObjectsTransaction(KRWPStorage* storage, const Class* objectClass,
                                               bool includingSections);
    void AppendMessageTransaction(Object* target, Selector selector);
    void AppendMessageTransaction(Object* target, Selector selector, Object* object);

    // Coalescing.
    void FlushCoalescedTransactions();
    /// Sets stop-coalescing and ends coalescing, as every non-edit table record does.
    void ClearCoalescingTransactions();
    void ValidateCoalescingTransactions();
    void SetIsCoalescingTransactions(bool flag);
    void SetIsSettingMark(bool flag);
    void SetHasMark(bool flag);
    void SetUndoKind(int kind);
    bool WillCoalesceEdit() const;
    /// Whether replacing record `index` of the table need not be recorded because the group
    /// already holds the record's earlier state.
    bool CanIgnoreAttributeRecording(std::uint32_t type, std::uint32_t identifier, std::uint32_t index,
                                     std::uint32_t updateMode) const;

    std::uint32_t TransactionCount() const { return std::uint32_t(m_transactions.size()); }
    const std::vector<KRWPUndoTransaction>& Transactions() const { return m_transactions; }
    std::vector<KRWPUndoTransaction>& Transactions() { return m_transactions; }
    KRWPDisplayState* DisplayState() const;
    void SetDisplayState(KRWPDisplayState* state);
    void SetActionString(const QString& string) { m_actionString = string; }

    Range reservedRange{Range::NotFound, 0};
    Range coalescingRange{Range::NotFound, 0};
    int undoKind = 0;
    QString m_actionString;
    bool committed = false;
    bool settingMark = false;
    bool hasMark = false;
    bool coalescingTransactions = false;
    bool stopCoalescing = false;
    std::uint32_t coalescingEditIndex = Range::NotFound;
    std::vector<std::uint32_t> offsetDeltaPositions;
    Ref<KRWPUndoGroup> footnoteGroup;
    KRWPUndoController* undoController = nullptr;
    Ref<Object> capturedSmartField;

private:
    /// Folds one more edit into the open run; false when no rule merges it.
    bool UpdateCoalescedRange(KRWPStorage* storage, const QString& newString, Range range);

    Ref<KRWPDisplayState> m_displayState;
    std::vector<KRWPUndoTransaction> m_transactions;
};
