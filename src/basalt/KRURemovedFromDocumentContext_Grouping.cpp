#include "KRURemovedFromDocumentContext_Grouping.h"

#include "KRUAddedToDocumentContext.h"

TV_DEFINE_CLASS(KRURemovedFromDocumentContext_Grouping, KRURemovedFromDocumentContext)

Ref<KRURemovedFromDocumentContext_Grouping> KRURemovedFromDocumentContext_Grouping::make()
{
    return Ref<KRURemovedFromDocumentContext_Grouping>::adopt(new KRURemovedFromDocumentContext_Grouping);
}

Ref<KRUAddedToDocumentContext> KRURemovedFromDocumentContext_Grouping::undoContext() const
{
    return KRUAddedToDocumentContext::ungroupingContext();
}

QString KRURemovedFromDocumentContext_Grouping::description() const
{
    return QStringLiteral("Grouping");
}
