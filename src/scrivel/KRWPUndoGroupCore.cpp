#include "KRWPUndoGroupCore.h"

#include "KRWPAttributeTableContainer.h"
#include "KRWPDisplayState.h"
#include "KRWPEditChangeData.h"
#include "KRWPGeneralUndoer.h"
#include "KRWPGeneralUndoer1.h"
#include "KRWPStorage.h"
#include "KRWPUndoGroup.h"

#include "Null.h"

namespace {

constexpr int kUndoKindTyping = 1;
constexpr int kUndoKindDeleteBackward = 2;
constexpr int kUndoKindDeleteForward = 3;
constexpr int kUndoKindUpdateField = 15;

} // namespace

KRWPUndoGroupCore::KRWPUndoGroupCore(int kind, int wpKind) : undoKind(kind)
{
    if (wpKind == KRWPStorageKindBody)
        footnoteGroup = KRWPUndoGroup::create(kind, KRWPStorageKindFootnote);
}

KRWPUndoGroupCore::~KRWPUndoGroupCore()
{
    capturedSmartField = nullptr;
    footnoteGroup = nullptr;
    FlushCoalescedTransactions();
    m_displayState = nullptr;
    m_transactions.clear();
}

KRWPDisplayState* KRWPUndoGroupCore::DisplayState() const
{
    return m_displayState.get();
}

void KRWPUndoGroupCore::SetDisplayState(KRWPDisplayState* state)
{
    m_displayState = Ref<KRWPDisplayState>::retain(state);
}

void KRWPUndoGroupCore::AppendTransaction(const KRWPUndoTransaction& transaction)
{
    // A transaction whose change data could not be made records nothing.
    if (transaction.isEmpty())
        return;
    m_transactions.push_back(transaction);
}

// ---------------------------------------------------------------------------------------------
// Coalescing

void KRWPUndoGroupCore::FlushCoalescedTransactions()
{
    offsetDeltaPositions.clear();
    coalescingEditIndex = Range::NotFound;
    coalescingRange = Range::notFound();
}

void KRWPUndoGroupCore::ClearCoalescingTransactions()
{
    stopCoalescing = true;
    coalescingTransactions = false;
}

void KRWPUndoGroupCore::ValidateCoalescingTransactions()
{
    if (stopCoalescing || hasMark || settingMark)
        coalescingTransactions = false;
}

void KRWPUndoGroupCore::SetIsCoalescingTransactions(bool flag)
{
    coalescingTransactions = flag;
    ValidateCoalescingTransactions();
}

void KRWPUndoGroupCore::SetIsSettingMark(bool flag)
{
    settingMark = flag;
    ValidateCoalescingTransactions();
}

void KRWPUndoGroupCore::SetHasMark(bool flag)
{
    // The end of an input-method composition starts a new run.
    if (hasMark && !flag)
        FlushCoalescedTransactions();
    hasMark = flag;
    ValidateCoalescingTransactions();
}

void KRWPUndoGroupCore::SetUndoKind(int kind)
{
    if (kind != undoKind)
        FlushCoalescedTransactions();
    undoKind = kind;
}

bool KRWPUndoGroupCore::WillCoalesceEdit() const
{
    return stopCoalescing && !m_transactions.empty() && coalescingEditIndex != Range::NotFound;
}

bool KRWPUndoGroupCore::CanIgnoreAttributeRecording(std::uint32_t type, std::uint32_t identifier,
                                                    std::uint32_t index, std::uint32_t updateMode) const
{
    if (updateMode != kUpdateModeSet)
        return false;
    for (auto it = m_transactions.rbegin(); it != m_transactions.rend(); ++it) {
        KRWPChangeData* data = it->ChangeData();
        if (!data)
            continue;
        if (data->Type() == kOffsetDeltaTransaction) {
            if (data->TableIdentifier() == identifier && data->TableIndex() <= index)
                return false;
            continue;
        }
        if (data->Type() != type)
            continue;
        const std::uint32_t mode = data->UpdateModeValue();
        const std::uint32_t at = data->TableIndex();
        if (mode == kUpdateModeRemove && at <= index)
            return false;
        if (mode == kUpdateModeInsert && at < index)
            return false;
        if ((mode == kUpdateModeInsert || mode == kUpdateModeSet) && at == index)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Edits

void KRWPUndoGroupCore::AppendEditTransaction(KRWPStorage* storage, const QString& newString, Range range)
{
    KRWPUndoTransaction edit = KRWPUndoTransaction::edit(storage, newString, range);
    if (!coalescingTransactions) {
        AppendTransaction(edit);
        return;
    }
    if (coalescingEditIndex != Range::NotFound && coalescingEditIndex < m_transactions.size() &&
        UpdateCoalescedRange(storage, newString, range))
        return;
    // A first edit opens a run. An edit that no rule merges ends the run and opens the next one,
    // so that it is recorded on its own and undo still restores it.
    FlushCoalescedTransactions();
    coalescingEditIndex = TransactionCount();
    AppendTransaction(edit);
    if (coalescingEditIndex >= m_transactions.size()) {
        coalescingEditIndex = Range::NotFound;
        return;
    }
    const std::uint32_t n = std::uint32_t(newString.size());
    switch (undoKind) {
    case kUndoKindTyping:
        coalescingRange = {range.location, n};
        break;
    case kUndoKindDeleteBackward:
        coalescingRange = {range.location, range.length};
        break;
    case kUndoKindDeleteForward:
        coalescingRange = {range.location, 0};
        break;
    default:
        // Other kinds open no run: the next edit is recorded on its own.
        coalescingEditIndex = Range::NotFound;
        break;
    }
}

bool KRWPUndoGroupCore::UpdateCoalescedRange(KRWPStorage* storage, const QString& newString, Range range)
{
    auto* edit = dynamic_cast<KRWPEditChangeData*>(m_transactions[coalescingEditIndex].ChangeData());
    if (!edit || coalescingRange.location == Range::NotFound || !storage)
        return false;
    const std::uint32_t n = std::uint32_t(newString.size());
    Range& run = coalescingRange;
    Range inserted = edit->GetRange();
    if (range.length == 0 && n > 0) {
        if (range.location != run.location + run.length)
            return false;
        run.length += n;
        inserted.length += n;
        edit->SetRange(inserted);
        return true;
    }
    if (n != 0 || range.length == 0 || range.end() > storage->length())
        return false;
    const QString deleted = storage->string().mid(int(range.location), int(range.length));
    if (range.location < run.location) {
        // Backspacing: the run's start stays where the run began, the edit moves back.
        if (range.end() != inserted.location)
            return false;
        run.length -= std::min(run.length, range.length);
        inserted.location -= range.length;
        edit->SetRange(inserted);
        edit->SetDeletedText(deleted + edit->DeletedText());
        return true;
    }
    if (range.location != run.location + run.length)
        return false;
    if (undoKind == kUndoKindDeleteForward) {
        edit->SetDeletedText(edit->DeletedText() + deleted);
        return true;
    }
    if (undoKind == kUndoKindDeleteBackward && range.location > run.location) {
        run.length -= std::min(run.length, range.length);
        inserted.length -= std::min(inserted.length, range.length);
        edit->SetRange(inserted);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Table records

void KRWPUndoGroupCore::AppendAttributeTransaction(std::uint32_t identifier, std::uint32_t tableClass,
                                                   std::uint32_t index, const KRWPAttribute* oldRecord,
                                                   const KRWPAttribute* newRecord, std::uint32_t updateMode)
{
    ClearCoalescingTransactions();
    AppendTransaction(KRWPUndoTransaction::attribute(identifier, tableClass, index, oldRecord, newRecord, updateMode));
}

void KRWPUndoGroupCore::AppendParagraphTransaction(std::uint32_t identifier, std::uint32_t tableClass,
                                                   std::uint32_t index, const KRWPParagraphAttribute* oldRecord,
                                                   std::uint32_t updateMode)
{
    ClearCoalescingTransactions();
    AppendTransaction(KRWPUndoTransaction::paragraph(identifier, tableClass, index, oldRecord, updateMode));
}

void KRWPUndoGroupCore::AppendOffsetDeltaTransaction(KRWPStorage* storage, std::uint32_t identifier,
                                                     std::uint32_t tableClass, std::uint32_t index,
                                                     std::int32_t delta)
{
    std::uint32_t* slot = nullptr;
    if (coalescingTransactions && storage) {
        const std::uint32_t tableIndex = storage->attributeTableContainer()->TableIndexFromTableIdentifier(identifier);
        if (tableIndex != Range::NotFound) {
            if (offsetDeltaPositions.size() <= tableIndex)
                offsetDeltaPositions.resize(tableIndex + 1, Range::NotFound);
            slot = &offsetDeltaPositions[tableIndex];
            if (*slot != Range::NotFound && *slot < m_transactions.size()) {
                KRWPUndoTransaction& merged = m_transactions[*slot];
                if (merged.ChangeData() && merged.ChangeData()->TableIndex() == index) {
                    merged.SetInteger(merged.GetInteger() + delta);
                    return;
                }
            }
            *slot = TransactionCount();
        }
    }
    const std::uint32_t before = TransactionCount();
    AppendTransaction(
        KRWPUndoTransaction::integer(kOffsetDeltaTransaction, identifier, tableClass, index, delta, kUpdateModeInsert));
    if (slot && TransactionCount() == before)
        *slot = Range::NotFound;
}

void KRWPUndoGroupCore::AppendObjectTransaction(KRWPStorage*, std::uint32_t identifier, std::uint32_t tableClass,
                                                std::uint32_t index, Object* priorObject, Object* currentObject,
                                                std::uint32_t updateMode)
{
    // An update of a field keeps the first field it meets, so that the update can be run again
    // after undo.
    if (undoKind == kUndoKindUpdateField && !capturedSmartField && priorObject && !dynamic_cast<Null*>(priorObject))
        capturedSmartField = Ref<Object>::retain(priorObject);
    ClearCoalescingTransactions();
    AppendTransaction(KRWPUndoTransaction::object(identifier, tableClass, index, priorObject, currentObject, updateMode));
}

void KRWPUndoGroupCore::AppendObjectTransaction(KRWPStorage* storage, std::uint32_t index, Object* priorObject,
                                                Object* currentObject, std::uint32_t updateMode)
{
    AppendObjectTransaction(storage, Range::NotFound, 0, index, priorObject, currentObject, updateMode);
}

void KRWPUndoGroupCore::AppendObjectTransaction(Object* object)
{
    ClearCoalescingTransactions();
    AppendTransaction(KRWPUndoTransaction::object(Range::NotFound, 0, Range::NotFound, object, nullptr, kUpdateModeSet));
}

void KRWPUndoGroupCore::AppendShiftTablesTransaction(std::uint32_t slotIndex, std::uint32_t updateMode)
{
    ClearCoalescingTransactions();
    AppendTransaction(
        KRWPUndoTransaction::integer(kShiftTablesTransaction, Range::NotFound, 0, slotIndex, 0, updateMode));
}

void KRWPUndoGroupCore::AppendProcessMarkedObjectsTransaction(KRWPStorage*, const Class* objectClass,
                                                              bool includingSections)
{
    AppendTransaction(KRWPUndoTransaction::custom(
        includingSections ? kProcessMarkedObjectsWithSectionsTransaction : kProcessMarkedObjectsTransaction,
        objectClass));
}

void KRWPUndoGroupCore::AppendMessageTransaction(Object* target, Selector selector)
{
    Ref<KRWPGeneralUndoer> undoer = KRWPGeneralUndoer::create(selector, target);
    AppendObjectTransaction(undoer.get());
}

void KRWPUndoGroupCore::AppendMessageTransaction(Object* target, Selector selector, Object* object)
{
    Ref<KRWPGeneralUndoer1> undoer = KRWPGeneralUndoer1::create(selector, target, object);
    AppendObjectTransaction(undoer.get());
}
