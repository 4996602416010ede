#include "KRANullAdditions.h"

#include "KRAValueCodingSupport.h"

#include "Null.h"

void kraRegisterNullCoding()
{
    kra_values::registerCoding(
        Null::staticClass(), [](Object&, KRAXMLArchiver&, xmlNodePtr, KRAVersion) {},
        [](Object&, KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) { return Ref<Object>(Null::ref()); },
        [] { return Ref<Object>(Null::ref()); });
}
