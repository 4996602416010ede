#include "KRUAddedToDocumentContext_Duplicating.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext_Duplicating, KRUAddedToDocumentContext)

Ref<KRUAddedToDocumentContext_Duplicating> KRUAddedToDocumentContext_Duplicating::make()
{
    return Ref<KRUAddedToDocumentContext_Duplicating>::adopt(new KRUAddedToDocumentContext_Duplicating);
}

QString KRUAddedToDocumentContext_Duplicating::description() const
{
    return QStringLiteral("Duplicated");
}
