#include "KRUUndoData.h"

#include "KRUUndoSession.h"
#include "KRUUndoStack.h"

TV_DEFINE_CLASS(KRUUndoData, Object)

KRUUndoData::KRUUndoData() : undoStack(KRUUndoStack::make()), redoStack(KRUUndoStack::make()) {}

KRUUndoData::~KRUUndoData() = default;

Ref<KRUUndoData> KRUUndoData::make()
{
    return Ref<KRUUndoData>::adopt(new KRUUndoData);
}
