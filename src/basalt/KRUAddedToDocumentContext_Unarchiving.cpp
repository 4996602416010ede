#include "KRUAddedToDocumentContext_Unarchiving.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext_Unarchiving, KRUAddedToDocumentContext)

Ref<KRUAddedToDocumentContext_Unarchiving> KRUAddedToDocumentContext_Unarchiving::make()
{
    return Ref<KRUAddedToDocumentContext_Unarchiving>::adopt(new KRUAddedToDocumentContext_Unarchiving);
}

QString KRUAddedToDocumentContext_Unarchiving::description() const
{
    return QStringLiteral("Unarchived");
}
