#include "KRWPAttributeTableChangeData.h"

#include "KRWPAttributeTable.h"
#include "KRWPController.h"
#include "KRWPStorage.h"

KRWPAttributeTableChangeData::~KRWPAttributeTableChangeData() = default;

KRWPAttributeTable* KRWPAttributeTableChangeData::FindTable(KRWPController* controller) const
{
    KRWPStorage* storage = controller ? controller->storage() : nullptr;
    if (!storage)
        return nullptr;
    return storage->createAttributeTableWithTableIdentifier(m_tableIdentifier, m_tableClass, false);
}

void KRWPAttributeTableChangeData::AddToEditRange(KRWPAttributeTable* table, KRWPController* controller) const
{
    if (!table || m_index >= table->Count())
        return;
    const Range range = table->IndexToCharacterRange(m_index);
    table->UndoAddedToEditRange(range);
    if (controller)
        controller->addToEditRange(range);
}

void KRWPAttributeTableChangeData::PlayBackRecord(KRWPAttributeTable* table, KRWPController* controller,
                                                  const KRWPAttribute* prior, bool keepFields) const
{
    switch (m_updateMode) {
    case kUpdateModeInsert:
        AddToEditRange(table, controller);
        if (m_index < table->Count())
            table->RemoveAtIndex(m_index);
        break;
    case kUpdateModeSet:
        if (!prior)
            return;
        AddToEditRange(table, controller);
        table->ReplaceAttributeAtIndex(table->NewAttribute(prior), m_index, keepFields);
        break;
    case kUpdateModeRemove:
        if (!prior)
            return;
        table->InsertAttributeAtIndex(table->NewAttribute(prior), m_index);
        AddToEditRange(table, controller);
        break;
    default:
        break;
    }
}
