#include "KRWPAttributeChangeData.h"

#include "KRWPAttributeTable.h"
#include "KRWPController.h"
#include "KRWPUndoNotices.h"

#include "Format.h"

KRWPAttributeChangeData::KRWPAttributeChangeData(std::uint32_t identifier, std::uint32_t tableClass,
                                                 std::uint32_t index, const KRWPAttribute* priorRecord,
                                                 const KRWPAttribute* currentRecord, std::uint32_t updateMode)
    : KRWPAttributeTableChangeData(kAttributeTransaction, identifier, tableClass, index, updateMode)
{
    if (priorRecord) {
        m_prior.offset = priorRecord->offset;
        m_prior.object = priorRecord->object;
    }
    if (currentRecord) {
        m_current.offset = currentRecord->offset;
        m_current.object = currentRecord->object;
    }
}

KRWPAttributeChangeData::~KRWPAttributeChangeData() = default;

QString KRWPUpdateModeLabel(std::uint32_t updateMode)
{
    switch (updateMode) {
    case kUpdateModeInsert:
        return QStringLiteral("Adding");
    case kUpdateModeSet:
        return QStringLiteral("Updating");
    case kUpdateModeRemove:
        return QStringLiteral("Deleting");
    default:
        return QString();
    }
}

QString KRWPAttributeChangeData::Description() const
{
    return formatted("AttributeChange: table: %d index: %d UpdateMode: %d (%@) Object %p", TableIdentifier(),
                     TableIndex(), UpdateModeValue(), KRWPUpdateModeLabel(UpdateModeValue()),
                     static_cast<const void*>(m_prior.object.get()));
}

void KRWPAttributeChangeData::PlayBack(KRWPController* controller)
{
    KRWPAttributeTable* table = FindTable(controller);
    if (!table)
        return;
    // Change tracking and attachment removal leave a replayed change alone.
    const bool wasReplaying = table->IsReplaying();
    table->SetReplaying(true);
    PlayBackRecord(table, controller, &m_prior, false);
    table->SetReplaying(wasReplaying);
}

void KRWPAttributeChangeData::PrepareToPlayBack(KRWPController* controller)
{
    KRWPPrepareObjectsForPlayback(controller, UpdateModeValue(), m_prior.object.get(), m_current.object.get());
}

void KRWPPrepareObjectsForPlayback(KRWPController* controller, std::uint32_t updateMode, Object* prior,
                                   Object* current)
{
    KRWPStorage* storage = controller ? controller->storage() : nullptr;
    auto willRemove = [storage](Object* object) {
        if (auto* listener = dynamic_cast<KRWPUndoNotices*>(object))
            listener->undoWillRemoveFromStorage(storage);
    };
    auto willAdd = [storage](Object* object) {
        if (auto* listener = dynamic_cast<KRWPUndoNotices*>(object))
            listener->undoWillAddToStorage(storage);
    };
    switch (updateMode) {
    case kUpdateModeInsert:
        willRemove(current);
        break;
    case kUpdateModeSet:
        willRemove(current);
        willAdd(prior);
        break;
    case kUpdateModeRemove:
        willAdd(prior);
        break;
    default:
        break;
    }
}
