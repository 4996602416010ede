#include "KRWPObjectChangeData.h"

#include "KRWPAttributeChangeData.h"
#include "KRWPAttributeTable.h"
#include "KRWPUndoPlayback.h"

#include "KRUAssert.h"

#include "Format.h"

KRWPObjectChangeData::~KRWPObjectChangeData() = default;

QString KRWPObjectChangeData::Description() const
{
    return formatted("Object: table: %d index: %d UpdateMode: %d", TableIdentifier(), TableIndex(), UpdateModeValue());
}

void KRWPObjectChangeData::SetObject(Object* object)
{
    if (object != m_object.get())
        m_object = Ref<Object>::retain(object);
}

void KRWPObjectChangeData::SetCurrentObject(Object* object)
{
    if (object != m_currentObject.get())
        m_currentObject = Ref<Object>::retain(object);
}

void KRWPObjectChangeData::PlayBack(KRWPController* controller)
{
    if (auto* playing = dynamic_cast<KRWPUndoPlayback*>(m_object.get())) {
        playing->playBackWithUpdateMode(UpdateModeValue(), controller);
        return;
    }
    const std::uint32_t mode = UpdateModeValue();
    if (mode != kUpdateModeDeactivate && mode != kUpdateModeReactivate) {
        KRU_CFAIL("Not supported.");
        return;
    }
    KRWPAttributeTable* table = FindTable(controller);
    if (!table)
        return;
    const bool wasReplaying = table->IsReplaying();
    table->SetReplaying(true);
    table->SetInactiveDOLCObject(m_object.get(), mode == kUpdateModeReactivate, TableIndex());
    table->SetReplaying(wasReplaying);
}

void KRWPObjectChangeData::PrepareToPlayBack(KRWPController* controller)
{
    KRWPPrepareObjectsForPlayback(controller, UpdateModeValue(), m_object.get(), m_currentObject.get());
}
