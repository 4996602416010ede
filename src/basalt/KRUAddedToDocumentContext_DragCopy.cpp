#include "KRUAddedToDocumentContext_DragCopy.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext_DragCopy, KRUAddedToDocumentContext_Pasting)

Ref<KRUAddedToDocumentContext_DragCopy> KRUAddedToDocumentContext_DragCopy::make()
{
    return Ref<KRUAddedToDocumentContext_DragCopy>::adopt(new KRUAddedToDocumentContext_DragCopy);
}

QString KRUAddedToDocumentContext_DragCopy::description() const
{
    return QStringLiteral("Pasted/Drag-Copy");
}
