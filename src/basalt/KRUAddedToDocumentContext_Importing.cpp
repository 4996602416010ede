#include "KRUAddedToDocumentContext_Importing.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext_Importing, KRUAddedToDocumentContext_Unarchiving)

Ref<KRUAddedToDocumentContext_Importing> KRUAddedToDocumentContext_Importing::make(const QString& importerID)
{
    return Ref<KRUAddedToDocumentContext_Importing>::adopt(new KRUAddedToDocumentContext_Importing(importerID));
}

QString KRUAddedToDocumentContext_Importing::description() const
{
    return QStringLiteral("Imported");
}
