#include "KRDDrawableStorageWithConnections.h"

#include "KRDConnectionLineStyle.h"

Ref<KRDConnectionLineStyle> KRDDrawableStorageWithConnections::newConnectionLineStyle() const
{
    return nullptr;
}
