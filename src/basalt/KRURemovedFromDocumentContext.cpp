#include "KRURemovedFromDocumentContext.h"

#include "KRUAddedToDocumentContext.h"

#include "KRURemovedFromDocumentContext_Grouping.h"
#include "KRURemovedFromDocumentContext_Hiding.h"

TV_DEFINE_CLASS(KRURemovedFromDocumentContext, Object)

// The shared contexts live for the process; a function-local static is made once even when two
// threads ask at the same time.

Ref<KRURemovedFromDocumentContext> KRURemovedFromDocumentContext::groupingContext()
{
    static KRURemovedFromDocumentContext* context = KRURemovedFromDocumentContext_Grouping::make().leak();
    return Ref<KRURemovedFromDocumentContext>::retain(context);
}

Ref<KRURemovedFromDocumentContext> KRURemovedFromDocumentContext::hidingContext()
{
    static KRURemovedFromDocumentContext* context = KRURemovedFromDocumentContext_Hiding::make().leak();
    return Ref<KRURemovedFromDocumentContext>::retain(context);
}

Ref<KRUAddedToDocumentContext> KRURemovedFromDocumentContext::undoContext() const
{
    return nullptr;
}
