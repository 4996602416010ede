#include "KRWPIntegerChangeData.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPController.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

#include "Format.h"

KRWPIntegerChangeData::~KRWPIntegerChangeData() = default;

QString KRWPIntegerChangeData::Description() const
{
    const QString kind = Type() == kShiftTablesTransaction ? QStringLiteral("ShiftTables") : QStringLiteral("OffsetDelta");
    return formatted("%@: table: %d index: %d prior: %d UpdateMode: %d", kind, TableIdentifier(), TableIndex(),
                     m_integer, UpdateModeValue());
}

void KRWPIntegerChangeData::PlayBack(KRWPController* controller)
{
    KRWPStorage* storage = controller ? controller->storage() : nullptr;
    KRWPAttributeTableContainer* container = storage ? storage->attributeTableContainer() : nullptr;
    if (Type() == kOffsetDeltaTransaction) {
        KRWPAttributeTable* table =
            container ? container->TableAtIndex(container->TableIndexFromTableIdentifier(TableIdentifier())) : nullptr;
        if (!table) {
            KRU_CFAIL("No table.");
            return;
        }
        table->IncrementCharacterIndexesAtIndex(TableIndex(), -m_integer);
        return;
    }
    if (Type() == kShiftTablesTransaction) {
        // The recorded index is the slot that the shift took; a dynamic table's identifier names
        // no slot.
        if (!container)
            return;
        if (UpdateModeValue() == kUpdateModeInsert)
            container->ShiftTablesDown(TableIndex());
        else if (UpdateModeValue() == kUpdateModeRemove)
            container->ShiftTablesUp(TableIndex());
        return;
    }
    KRU_CFAIL("Playback type not handled.");
}
