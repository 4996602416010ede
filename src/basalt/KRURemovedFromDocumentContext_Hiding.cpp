#include "KRURemovedFromDocumentContext_Hiding.h"

#include "KRUAddedToDocumentContext.h"

TV_DEFINE_CLASS(KRURemovedFromDocumentContext_Hiding, KRURemovedFromDocumentContext)

Ref<KRURemovedFromDocumentContext_Hiding> KRURemovedFromDocumentContext_Hiding::make()
{
    return Ref<KRURemovedFromDocumentContext_Hiding>::adopt(new KRURemovedFromDocumentContext_Hiding);
}

Ref<KRUAddedToDocumentContext> KRURemovedFromDocumentContext_Hiding::undoContext() const
{
    return KRUAddedToDocumentContext::unhidingContext();
}

QString KRURemovedFromDocumentContext_Hiding::description() const
{
    return QStringLiteral("Hidding");
}
