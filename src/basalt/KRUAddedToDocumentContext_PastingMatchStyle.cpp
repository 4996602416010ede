#include "KRUAddedToDocumentContext_PastingMatchStyle.h"

TV_DEFINE_CLASS(KRUAddedToDocumentContext_PastingMatchStyle, KRUAddedToDocumentContext_Pasting)

Ref<KRUAddedToDocumentContext_PastingMatchStyle> KRUAddedToDocumentContext_PastingMatchStyle::make()
{
    return Ref<KRUAddedToDocumentContext_PastingMatchStyle>::adopt(new KRUAddedToDocumentContext_PastingMatchStyle);
}

QString KRUAddedToDocumentContext_PastingMatchStyle::description() const
{
    return QStringLiteral("Pasted Match Style");
}
