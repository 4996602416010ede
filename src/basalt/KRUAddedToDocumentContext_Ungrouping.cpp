#include "KRUAddedToDocumentContext_Ungrouping.h"

#include "KRURemovedFromDocumentContext.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext_Ungrouping, KRUAddedToDocumentContext)

Ref<KRUAddedToDocumentContext_Ungrouping> KRUAddedToDocumentContext_Ungrouping::make()
{
    return Ref<KRUAddedToDocumentContext_Ungrouping>::adopt(new KRUAddedToDocumentContext_Ungrouping);
}

Ref<KRURemovedFromDocumentContext> KRUAddedToDocumentContext_Ungrouping::undoContext() const
{
    return KRURemovedFromDocumentContext::groupingContext();
}

QString KRUAddedToDocumentContext_Ungrouping::description() const
{
    return QStringLiteral("Ungrouping");
}
