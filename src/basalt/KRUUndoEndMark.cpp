#include "KRUUndoEndMark.h"

TV_DEFINE_CLASS(KRUUndoEndMark, KRUUndoObject)

Ref<KRUUndoEndMark> KRUUndoEndMark::make()
{
    return Ref<KRUUndoEndMark>::adopt(new KRUUndoEndMark);
}

QString KRUUndoEndMark::description() const
{
    return QStringLiteral("endUndoGrouping -- Deactivated: %1").arg(int(isDeactivated()));
}
