#include "KRUAddedToDocumentContext_Unhiding.h"

#include "KRURemovedFromDocumentContext.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext_Unhiding, KRUAddedToDocumentContext)

Ref<KRUAddedToDocumentContext_Unhiding> KRUAddedToDocumentContext_Unhiding::make()
{
    return Ref<KRUAddedToDocumentContext_Unhiding>::adopt(new KRUAddedToDocumentContext_Unhiding);
}

Ref<KRURemovedFromDocumentContext> KRUAddedToDocumentContext_Unhiding::undoContext() const
{
    return KRURemovedFromDocumentContext::hidingContext();
}

QString KRUAddedToDocumentContext_Unhiding::description() const
{
    return QStringLiteral("Unhiding");
}
