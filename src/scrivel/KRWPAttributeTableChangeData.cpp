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
