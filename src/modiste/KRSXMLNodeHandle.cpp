#include "KRSXMLNodeHandle.h"

TV_DEFINE_CLASS(KRSXMLNodeHandle, Object)

Ref<KRSXMLNodeHandle> KRSXMLNodeHandle::make(xmlNodePtr node)
{
    return Ref<KRSXMLNodeHandle>::adopt(new KRSXMLNodeHandle(node));
}
