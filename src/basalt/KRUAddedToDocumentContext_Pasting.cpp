#include "KRUAddedToDocumentContext_Pasting.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext_Pasting, KRUAddedToDocumentContext)

Ref<KRUAddedToDocumentContext_Pasting> KRUAddedToDocumentContext_Pasting::make()
{
    return Ref<KRUAddedToDocumentContext_Pasting>::adopt(new KRUAddedToDocumentContext_Pasting);
}

QString KRUAddedToDocumentContext_Pasting::description() const
{
    return QStringLiteral("Pasted");
}
