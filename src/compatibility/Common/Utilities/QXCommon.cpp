#include "QXCommon.h"

#include "QXUnqualifiedNamespace.h"

QXUnqualifiedNamespace* QXCommon::unqualifiedNamespace()
{
    static const Ref<QXUnqualifiedNamespace> unqualified = QXUnqualifiedNamespace::create();
    return unqualified.get();
}
