#include "KRUUndoBeginMark.h"

TV_DEFINE_CLASS(KRUUndoBeginMark, KRUUndoObject)

Ref<KRUUndoBeginMark> KRUUndoBeginMark::make()
{
    return Ref<KRUUndoBeginMark>::adopt(new KRUUndoBeginMark);
}

QString KRUUndoBeginMark::description() const
{
    return QStringLiteral("beginUndoGrouping -- Deactivated: %1").arg(int(isDeactivated()));
}
