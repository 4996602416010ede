#include "KRUAddedToDocumentContext_InsertingPrototype.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext_InsertingPrototype, KRUAddedToDocumentContext)

Ref<KRUAddedToDocumentContext_InsertingPrototype> KRUAddedToDocumentContext_InsertingPrototype::make()
{
    return Ref<KRUAddedToDocumentContext_InsertingPrototype>::adopt(new KRUAddedToDocumentContext_InsertingPrototype);
}

QString KRUAddedToDocumentContext_InsertingPrototype::description() const
{
    return QStringLiteral("Prototype");
}
