#include "KRWPUndoGroup.h"

#include "KRWPAttributeTable.h"
#include "KRWPController.h"
#include "KRWPDisplayState.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"
#include "KRWPUndoGroupCore.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include <algorithm>
#include <new>

TV_DEFINE_CLASS(KRWPUndoGroup, Object)

namespace {
constexpr int kUndoGroupKindUpdateField = 15;
} // namespace

KRWPUndoGroup::KRWPUndoGroup(int undoKind, int wpKind) : m_core(new (std::nothrow) KRWPUndoGroupCore(undoKind, wpKind))
{
    if (m_core)
        m_core->FlushCoalescedTransactions();
}

KRWPUndoGroup::~KRWPUndoGroup() = default;

Ref<KRWPUndoGroup> KRWPUndoGroup::create(int undoKind, int wpKind)
{
    return Ref<KRWPUndoGroup>::adopt(new KRWPUndoGroup(undoKind, wpKind));
}

int KRWPUndoGroup::undoKind() const
{
    return m_core ? m_core->undoKind : 0;
}

void KRWPUndoGroup::setUndoKind(int kind)
{
    if (m_core)
        m_core->SetUndoKind(kind);
}

QString KRWPUndoGroup::actionString() const
{
    return m_core ? m_core->m_actionString : QString();
}

void KRWPUndoGroup::setActionString(const QString& string)
{
    if (m_core)
        m_core->SetActionString(string);
}

KRWPDisplayState* KRWPUndoGroup::displayState() const
{
    return m_core ? m_core->DisplayState() : nullptr;
}

void KRWPUndoGroup::setDisplayState(KRWPDisplayState* state)
{
    if (m_core && state)
        m_core->SetDisplayState(state);
}

bool KRWPUndoGroup::committed() const
{
    return m_core && m_core->committed;
}

void KRWPUndoGroup::setCommitted(bool committed)
{
    if (m_core)
        m_core->committed = committed;
}

void KRWPUndoGroup::setUndoController(KRWPUndoController* controller)
{
    if (m_core)
        m_core->undoController = controller;
}

KRWPUndoGroup* KRWPUndoGroup::footnoteUndoGroup() const
{
    return m_core ? m_core->footnoteGroup.get() : nullptr;
}

std::uint32_t KRWPUndoGroup::count() const
{
    return m_core ? m_core->TransactionCount() : 0;
}

bool KRWPUndoGroup::hasChanges() const
{
    if (!m_core)
        return false;
    return std::any_of(m_core->Transactions().begin(), m_core->Transactions().end(), [](const KRWPUndoTransaction& t) {
        return t.Type() != kProcessMarkedObjectsTransaction && t.Type() != kProcessMarkedObjectsWithSectionsTransaction;
    });
}

const std::vector<KRWPUndoTransaction>* KRWPUndoGroup::transactions() const
{
    return m_core ? &m_core->Transactions() : nullptr;
}

bool KRWPUndoGroup::isCoalescingTransactions() const
{
    return m_core && m_core->coalescingTransactions;
}

void KRWPUndoGroup::setIsCoalescingTransactions(bool flag)
{
    if (m_core)
        m_core->SetIsCoalescingTransactions(flag);
}

void KRWPUndoGroup::clearCoalescingTransactions()
{
    if (m_core)
        m_core->ClearCoalescingTransactions();
}

void KRWPUndoGroup::validateCoalescingTransactions()
{
    if (m_core)
        m_core->ValidateCoalescingTransactions();
}

void KRWPUndoGroup::setIsSettingMark(bool flag)
{
    if (m_core)
        m_core->SetIsSettingMark(flag);
}

void KRWPUndoGroup::setHasMark(bool flag)
{
    if (m_core)
        m_core->SetHasMark(flag);
}

void KRWPUndoGroup::flushCoalescedTransactions()
{
    if (m_core)
        m_core->FlushCoalescedTransactions();
}

void KRWPUndoGroup::appendEditTransaction(KRWPStorage* storage, const QString& newString, Range range)
{
    if (m_core)
        m_core->AppendEditTransaction(storage, newString, range);
}

void KRWPUndoGroup::appendOffsetDeltaTransaction(KRWPStorage* storage, std::uint32_t identifier,
                                                 std::uint32_t tableClass, std::uint32_t index, std::int32_t delta)
{
    if (m_core)
        m_core->AppendOffsetDeltaTransaction(storage, identifier, tableClass, index, delta);
}

void KRWPUndoGroup::appendObjectTransaction(KRWPStorage* storage, std::uint32_t identifier, std::uint32_t tableClass,
                                            std::uint32_t index, Object* priorObject, Object* currentObject,
                                            std::uint32_t updateMode)
{
    if (m_core)
        m_core->AppendObjectTransaction(storage, identifier, tableClass, index, priorObject, currentObject, updateMode);
}

void KRWPUndoGroup::appendObjectTransaction(KRWPStorage* storage, std::uint32_t index, Object* priorObject,
                                            Object* currentObject, std::uint32_t updateMode)
{
    if (m_core)
        m_core->AppendObjectTransaction(storage, index, priorObject, currentObject, updateMode);
}

void KRWPUndoGroup::appendShiftTablesTransaction(std::uint32_t slotIndex, std::uint32_t updateMode)
{
    if (m_core)
        m_core->AppendShiftTablesTransaction(slotIndex, updateMode);
}

void KRWPUndoGroup::appendProcessMarkedObjectsTransaction(KRWPStorage* storage, const Class* objectClass,
                                                          bool includingSections)
{
    if (m_core)
        m_core->AppendProcessMarkedObjectsTransaction(storage, objectClass, includingSections);
}

void KRWPUndoGroup::privateAppendTransaction(const KRWPUndoTransaction& transaction)
{
    if (m_core)
        m_core->AppendTransaction(transaction);
}

void KRWPUndoGroup::prepareToPlayback(KRWPController* controller)
{
    if (!m_core)
        return;
    for (KRWPUndoTransaction& transaction : m_core->Transactions())
        transaction.PrepareToPlayback(controller);
}

void KRWPUndoGroup::playBackItemAtIndex(std::uint32_t i, KRWPController* controller)
{
    if (!m_core || i >= m_core->TransactionCount())
        return;
    // Playing back records into whatever group is current, which may be this one; a copy keeps
    // the transaction valid if the array grows under it.
    KRWPUndoTransaction transaction = m_core->Transactions()[i];
    transaction.PlayBack(controller);
}

bool KRWPUndoGroup::willCoalesceEdit() const
{
    return m_core && m_core->WillCoalesceEdit();
}

Range KRWPUndoGroup::coalescedRange() const
{
    return m_core ? m_core->reservedRange : Range::notFound();
}

bool KRWPUndoGroup::canEndEditingOnChildAttachment() const
{
    const int kind = undoKind();
    return kind != 45 && kind != 46;
}

bool KRWPUndoGroup::isMakeEmpty() const
{
    const int kind = undoKind();
    return kind == 84 || kind == 85;
}

bool KRWPUndoGroup::isMakeEmptyNoLayout() const
{
    return undoKind() == 85;
}

bool KRWPUndoGroup::shouldCaptureSmartField() const
{
    return undoKind() == kUndoGroupKindUpdateField;
}

void KRWPUndoGroup::updateField(KRWPController* controller)
{
    Object* captured = m_core ? m_core->capturedSmartField.get() : nullptr;
    KRWPStorage* storage = controller ? controller->storage() : nullptr;
    KRWPAttributeTable* fields = storage ? storage->attributeTable(kSmartFieldTable) : nullptr;
    const std::uint32_t index = captured && fields ? fields->FindIndexOfObject(captured) : Range::NotFound;
    if (index == Range::NotFound || index >= fields->Count()) {
        KRULog(10, "KRWPUndoGroup: cannot locate date and time field.");
        return;
    }
    auto* field = dynamic_cast<KRWPSmartField*>(captured);
    if (!field) {
        KRU_ASSERT(false, "UpdateField: bad field");
        return;
    }
    const Range range = fields->IndexToCharacterRange(index);
    if (range.location != Range::NotFound && range.length > 0)
        controller->selectRange(range);
    controller->updateSmartField(field, nullptr);
    if (KRWPDisplayState* state = displayState())
        controller->displayState(state);
}

QString KRWPUndoGroup::description() const
{
    QStringList lines;
    if (m_core) {
        for (const KRWPUndoTransaction& transaction : m_core->Transactions())
            lines << transaction.Description();
    }
    return lines.join(QLatin1Char('\n'));
}
