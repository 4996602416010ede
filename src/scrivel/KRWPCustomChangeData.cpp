#include "KRWPCustomChangeData.h"

#include "KRWPController.h"
#include "KRWPStorage.h"

KRWPCustomChangeData::~KRWPCustomChangeData() = default;

QString KRWPCustomChangeData::Description() const
{
    if (Type() == kProcessMarkedObjectsTransaction)
        return QStringLiteral("KRWPCustomChangeData: processMarkedObjects");
    if (Type() == kProcessMarkedObjectsWithSectionsTransaction)
        return QStringLiteral("KRWPCustomChangeData: processMarkedObjectsWithSections");
    return QStringLiteral("");
}

void KRWPCustomChangeData::PlayBack(KRWPController* controller)
{
    if (Type() != kProcessMarkedObjectsTransaction && Type() != kProcessMarkedObjectsWithSectionsTransaction)
        return;
    KRWPStorage* storage = controller ? controller->storage() : nullptr;
    if (!storage)
        return;
    if (m_objectClass) {
        storage->pProcessMarkedObjectsWithClass(m_objectClass);
        return;
    }
    storage->processMarkedObjectsWithUndo(true, Type() == kProcessMarkedObjectsWithSectionsTransaction);
}
