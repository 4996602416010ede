#include "KRWPAddedToDocumentContext_Linking.h"

TV_DEFINE_CLASS(KRWPAddedToDocumentContext_Linking, KRUAddedToDocumentContext)

Ref<KRUAddedToDocumentContext> KRWPAddedToDocumentContext_Linking::linkingContext()
{
    static const Ref<KRUAddedToDocumentContext> shared =
        Ref<KRUAddedToDocumentContext>::adopt(new KRWPAddedToDocumentContext_Linking);
    return shared;
}
