#include "KRUZipException.h"

void KRURaiseZipException(const QString& name, const QString& reason)
{
    throw KRUZipException(name, reason);
}
