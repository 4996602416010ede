#include "KRUAddedToDocumentContext.h"

#include "KRURemovedFromDocumentContext.h"

#include "KRUAddedToDocumentContext_DragCopy.h"
#include "KRUAddedToDocumentContext_DragMove.h"
#include "KRUAddedToDocumentContext_Duplicating.h"
#include "KRUAddedToDocumentContext_Importing.h"
#include "KRUAddedToDocumentContext_InsertingPrototype.h"
#include "KRUAddedToDocumentContext_Pasting.h"
#include "KRUAddedToDocumentContext_PastingMatchStyle.h"
#include "KRUAddedToDocumentContext_Unarchiving.h"
#include "KRUAddedToDocumentContext_Ungrouping.h"
#include "KRUAddedToDocumentContext_Unhiding.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext, Object)

// The shared contexts live for the process; a function-local static is made once even when two
// threads ask at the same time.

Ref<KRUAddedToDocumentContext> KRUAddedToDocumentContext::unarchivingContext()
{
    static KRUAddedToDocumentContext* context = KRUAddedToDocumentContext_Unarchiving::make().leak();
    return Ref<KRUAddedToDocumentContext>::retain(context);
}

Ref<KRUAddedToDocumentContext> KRUAddedToDocumentContext::importingContext(const QString& importerID)
{
    return KRUAddedToDocumentContext_Importing::make(importerID);
}

Ref<KRUAddedToDocumentContext> KRUAddedToDocumentContext::pastingContext()
{
    static KRUAddedToDocumentContext* context = KRUAddedToDocumentContext_Pasting::make().leak();
    return Ref<KRUAddedToDocumentContext>::retain(context);
}

Ref<KRUAddedToDocumentContext> KRUAddedToDocumentContext::pastingMatchStyleContext()
{
    static KRUAddedToDocumentContext* context = KRUAddedToDocumentContext_PastingMatchStyle::make().leak();
    return Ref<KRUAddedToDocumentContext>::retain(context);
}

Ref<KRUAddedToDocumentContext> KRUAddedToDocumentContext::dragCopyContext()
{
    static KRUAddedToDocumentContext* context = KRUAddedToDocumentContext_DragCopy::make().leak();
    return Ref<KRUAddedToDocumentContext>::retain(context);
}

Ref<KRUAddedToDocumentContext> KRUAddedToDocumentContext::dragMoveContext()
{
    static KRUAddedToDocumentContext* context = KRUAddedToDocumentContext_DragMove::make().leak();
    return Ref<KRUAddedToDocumentContext>::retain(context);
}

Ref<KRUAddedToDocumentContext> KRUAddedToDocumentContext::duplicatingContext()
{
    static KRUAddedToDocumentContext* context = KRUAddedToDocumentContext_Duplicating::make().leak();
    return Ref<KRUAddedToDocumentContext>::retain(context);
}

Ref<KRUAddedToDocumentContext> KRUAddedToDocumentContext::insertingPrototypeContext()
{
    static KRUAddedToDocumentContext* context = KRUAddedToDocumentContext_InsertingPrototype::make().leak();
    return Ref<KRUAddedToDocumentContext>::retain(context);
}

Ref<KRUAddedToDocumentContext> KRUAddedToDocumentContext::ungroupingContext()
{
    static KRUAddedToDocumentContext* context = KRUAddedToDocumentContext_Ungrouping::make().leak();
    return Ref<KRUAddedToDocumentContext>::retain(context);
}

Ref<KRUAddedToDocumentContext> KRUAddedToDocumentContext::unhidingContext()
{
    static KRUAddedToDocumentContext* context = KRUAddedToDocumentContext_Unhiding::make().leak();
    return Ref<KRUAddedToDocumentContext>::retain(context);
}

Ref<KRURemovedFromDocumentContext> KRUAddedToDocumentContext::undoContext() const
{
    return nullptr;
}
