#include "KRUAddedToDocumentContext_DragMove.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext_DragMove, KRUAddedToDocumentContext_DragCopy)

Ref<KRUAddedToDocumentContext_DragMove> KRUAddedToDocumentContext_DragMove::make()
{
    return Ref<KRUAddedToDocumentContext_DragMove>::adopt(new KRUAddedToDocumentContext_DragMove);
}

QString KRUAddedToDocumentContext_DragMove::description() const
{
    return QStringLiteral("Pasted/Drag-Move");
}
