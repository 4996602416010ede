#include "KRWPDocumentObject.h"

TV_DEFINE_CLASS(KRWPDocumentObject, Object)

Ref<KRWPDocumentObject> KRWPDocumentObject::create(Object* object)
{
    auto wrapper = Ref<KRWPDocumentObject>::adopt(new KRWPDocumentObject);
    wrapper->mObject = Ref<Object>::retain(object);
    return wrapper;
}
